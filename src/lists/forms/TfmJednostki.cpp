#include "lists/forms/TfmJednostki.h"

#include "fb/Value.h"
#include "ui/GridBoxes.h"

#include <QCheckBox>
#include <QLineEdit>

namespace kzm {

namespace {

// The kind of a unit as the grid shows it: "Wojsko" for 0 (and for a unit without one),
// "Cywile" for any other value.
QString GrupaText(const fb::Value& v) {
    return v.isNull() || v.toInt() == 0 ? QStringLiteral("Wojsko") : QStringLiteral("Cywile");
}

} // namespace

TfmJednostki::TfmJednostki(WindowHost& host, const QString& caption)
    : OneListWindow(
          host, QStringLiteral("fmJednostki"), caption,
          {{QStringLiteral("NUMER"),
            QStringLiteral("Numer"),
            0,
            Qt::AlignRight | Qt::AlignVCenter,
            {}},
           {QStringLiteral("NAZWA"),
            QStringLiteral("Nazwa"),
            28,
            Qt::AlignLeft | Qt::AlignVCenter,
            {}},
           {QStringLiteral("GRUPA"), QStringLiteral("Rodzaj"), 8, Qt::AlignCenter, &GrupaText}}) {
    setHelpContext(120);
    setTakesKeys(true);
    DbGrid* grid = pane_.grid;
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Every caption and value whole, whatever the font.
    KeepColumnsFitted(grid);

    // Under the usual three, the kind of the marked units.
    const auto browsing = [this] { return pane_.aEdit->isEnabled(); };
    actions().add(grid, {{},
                         {QStringLiteral("Cywile1"),
                          QStringLiteral("Cywile"),
                          [this] { WpiszGrupe(1); },
                          {},
                          browsing},
                         {QStringLiteral("Wojsko1"),
                          QStringLiteral("Wojsko"),
                          [this] { WpiszGrupe(0); },
                          {},
                          browsing}});

    JednostkaFields& f = list_.fields();
    QWidget* panel = pane_.panel;
    edNumer_ = bind(pane_, QStringLiteral("Numer"), MakeEdit(QStringLiteral("edNumer"), panel),
                    f.numer, {.maxLength = 9});
    bind(pane_, QStringLiteral("Nazwa"), MakeEdit(QStringLiteral("edNazwa"), panel), f.nazwa,
         {.maxLength = 20, .upper = true});
    bind(pane_, QString(), MakeCheck(QStringLiteral("Cywile"), QStringLiteral("cbCywile"), panel),
         f.cywile);
    // A unit keeps its number once it exists.
    pane_.showFields.push_back([this] { edNumer_->setEnabled(list_.numerEditable()); });
}

void TfmJednostki::WpiszGrupe(int grupa) {
    if (list_.mode() != ListMode::Browsing)
        return;
    list_.WpiszGrupe(*pane_.grid, grupa);
    listsChanged();
    pane_.grid->setFocus();
}

} // namespace kzm
