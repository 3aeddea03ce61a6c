/*
 * Defines the lists hub as a table of entries plus a window that ties each slot to a factory. Each
 * entry gives the slot, the action and button names, two captions, a flag and how the hub shows
 * that slot's column. HubWindowOf receives the table. The constructor registers one factory per
 * slot. Each factory takes the host and a caption and returns a new window of that slot's kind.
 */
#include "lists/forms/TfmWykazy.h"

#include "lists/forms/TfmJednostki.h"
#include "lists/forms/TfmNapoje.h"
#include "lists/forms/TfmOsoby.h"
#include "lists/forms/TfmStawki.h"
#include "lists/forms/TfmStopnie.h"
#include "lists/forms/TfmZdarz.h"
#include "terminals/forms/TfmParam.h"

namespace kzm {

const std::array<WykazyEntry, wykazySlotCount>& WykazyEntries() {
    using enum WykazySlot;
    // This is a function-local static: it is built once on the first call, and every call returns
    // the same array. A reference to it therefore stays valid for the hub.
    static const std::array<WykazyEntry, wykazySlotCount> entries{{
        {HubSlot(Osoby), "aOsoby", "btnOsoby", "Osoby", "Osoby", true, HubColumn::Narrowed},
        {HubSlot(Jednostki), "aJednostki", "btnJednostki", "Jednostki", "Jednostki", false,
         HubColumn::Shown},
        {HubSlot(Stopnie), "aStopnie", "btnStopnie", "Stopnie", "Stopnie", false, HubColumn::Shown},
        {HubSlot(Stawki), "aStawki", "btnStawki", "Stawki ", "Stawki żywnościowe", false,
         HubColumn::Shown},
        {HubSlot(Napoje), "aNapoje", "btnNapoje", "Napoje", "Napoje", false, HubColumn::Shown},
        {HubSlot(Zdarz), "aZdarz", "btnZdarz", "Zdarzenia", "Zdarzenia", true, HubColumn::Hidden},
        {HubSlot(Param), "aParam", "btnParam", "Parametry", "Parametry", true, HubColumn::Shown},
    }};
    return entries;
}

TfmWykazy::TfmWykazy(WindowHost& host)
    : HubWindowOf(host, QStringLiteral("fmWykazy"), QStringLiteral("Wykazy"), WykazyEntries()) {
    setHelpContext(100);
    // The caption each factory receives is passed straight to the window's constructor.
    setFactory(WykazySlot::Osoby,
               [](WindowHost& h, const QString& caption) { return new TfmOsoby(h, caption); });
    setFactory(WykazySlot::Jednostki,
               [](WindowHost& h, const QString& caption) { return new TfmJednostki(h, caption); });
    setFactory(WykazySlot::Stopnie,
               [](WindowHost& h, const QString& caption) { return new TfmStopnie(h, caption); });
    setFactory(WykazySlot::Stawki,
               [](WindowHost& h, const QString& caption) { return new TfmStawki(h, caption); });
    setFactory(WykazySlot::Napoje,
               [](WindowHost& h, const QString& caption) { return new TfmNapoje(h, caption); });
    setFactory(WykazySlot::Zdarz,
               [](WindowHost& h, const QString& caption) { return new TfmZdarz(h, caption); });
    // TfmParam is built from the host alone, so the caption becomes its window title after
    // construction.
    setFactory(WykazySlot::Param, [](WindowHost& h, const QString& caption) {
        auto* w = new TfmParam(h);
        w->setWindowTitle(caption);
        return w;
    });
}

} // namespace kzm
