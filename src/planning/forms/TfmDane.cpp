/*
 * Sets up the "Dane" hub from a fixed table of six entries, each with its slot, action and button
 * names, captions, a flag and whether its button column is shown. The constructor then gives every
 * slot a factory that makes that function's window from the host and a caption.
 */
#include "planning/forms/TfmDane.h"

#include "planning/forms/TfmImp.h"
#include "planning/forms/TfmPlan.h"
#include "settlement/forms/TfmPsy.h"
#include "settlement/forms/TfmWoda.h"
#include "settlement/forms/Tfma.h"
#include "terminals/forms/TfmViewR.h"

namespace kzm {

const std::array<HubEntry, daneSlotCount>& DaneEntries() {
    using enum DaneSlot;
    // The table is built once, on the first call, and every TfmDane shares it; Import is the only
    // entry whose button column is hidden.
    static const std::array<HubEntry, daneSlotCount> entries{{
        {HubSlot(Plan), "aPlan", "btnPlan", "Plan", "Plan", true, HubColumn::Shown},
        {HubSlot(Woda), "aWoda", "btnWoda", "Rozliczenie napojów", "Rozliczenie napojów", true,
         HubColumn::Shown},
        {HubSlot(Psy), "aPsy", "btnPsy", "Psy", "Psy", true, HubColumn::Shown},
        {HubSlot(Analiza), "aAnaliza", "btnAnaliza", "Analiza finansowa", "Analiza finansowa", true,
         HubColumn::Shown},
        {HubSlot(ViewR), "aViewR", "btnViewR", "Rejestracje wydań",
         "Przeglądanie zarejestrowanych odczytów kart", true, HubColumn::Shown},
        {HubSlot(Import), "aImport", "btnImport", "Import", "Import", true, HubColumn::Hidden},
    }};
    return entries;
}

// The list after the table names each of the six slots once, in an order of its own that begins
// with Import.
TfmDane::TfmDane(WindowHost& host)
    : HubWindowOf(host, QStringLiteral("fmDane"), QStringLiteral("Dane"), DaneEntries(),
                  {HubSlot(DaneSlot::Import), HubSlot(DaneSlot::ViewR), HubSlot(DaneSlot::Plan),
                   HubSlot(DaneSlot::Woda), HubSlot(DaneSlot::Psy), HubSlot(DaneSlot::Analiza)}) {
    setHelpContext(10);
    // Each of the table's six slots gets its factory here; each factory returns a new window for
    // the caption it is given.
    setFactory(DaneSlot::Plan,
               [](WindowHost& h, const QString& caption) { return new TfmPlan(h, caption); });
    setFactory(DaneSlot::ViewR,
               [](WindowHost& h, const QString& caption) { return new TfmViewR(h, caption); });
    setFactory(DaneSlot::Import,
               [](WindowHost& h, const QString& caption) { return new TfmImp(h, caption); });
    setFactory(DaneSlot::Woda,
               [](WindowHost& h, const QString& caption) { return new TfmWoda(h, caption); });
    setFactory(DaneSlot::Psy,
               [](WindowHost& h, const QString& caption) { return new TfmPsy(h, caption); });
    setFactory(DaneSlot::Analiza,
               [](WindowHost& h, const QString& caption) { return new Tfma(h, caption); });
}

} // namespace kzm
