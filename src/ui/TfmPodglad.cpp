/*
 * A print preview dialog for a report's PageModel, plus the function that shows it. The
 * constructor points the dialog's printer at the printer chosen in the main window. If the PDF
 * entry is chosen, it points the printer at a new file in the session's temporary folder instead.
 * Whenever the preview needs pages, it paints them from the stored model through PrintPages.
 * PokazRaport builds the dialog and writes the PDF up front when there is one. It then runs the
 * dialog modally and returns the PDF path.
 */
#include "ui/TfmPodglad.h"

#include "core/Session.h"
#include "report/Printing.h"
#include "ui/AppContext.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QPrinter>

namespace kzm {

using report::PageModel;
using report::PaperOf;
using report::PrintPages;
using report::WritePdf;

namespace {

// The preview's own buttons, named in the program's Polish whether the toolkit's translation
// named them or not.
void nazwijPrzyciski(QWidget& preview) {
    // The lookup is keyed by the toolkit's English action texts, each mapped to the program's own
    // Polish text.
    static const QHash<QString, QString> names = {
        {QStringLiteral("Next page"), QStringLiteral("Następna strona")},
        {QStringLiteral("Previous page"), QStringLiteral("Poprzednia strona")},
        {QStringLiteral("First page"), QStringLiteral("Pierwsza strona")},
        {QStringLiteral("Last page"), QStringLiteral("Ostatnia strona")},
        {QStringLiteral("Fit width"), QStringLiteral("Dopasuj do szerokości")},
        {QStringLiteral("Fit page"), QStringLiteral("Dopasuj do strony")},
        {QStringLiteral("Zoom in"), QStringLiteral("Powiększ")},
        {QStringLiteral("Zoom out"), QStringLiteral("Pomniejsz")},
        {QStringLiteral("Portrait"), QStringLiteral("Pionowo")},
        {QStringLiteral("Landscape"), QStringLiteral("Poziomo")},
        {QStringLiteral("Show single page"), QStringLiteral("Pojedyncza strona")},
        {QStringLiteral("Show facing pages"), QStringLiteral("Dwie strony obok siebie")},
        {QStringLiteral("Show overview of all pages"), QStringLiteral("Wszystkie strony")},
        {QStringLiteral("Print"), QStringLiteral("Drukuj")},
        {QStringLiteral("Page setup"), QStringLiteral("Ustawienia strony")},
    };
    // Each Polish text is registered under both the English source text and its translation in the
    // QPrintPreviewDialog context. The actions then match whether or not a toolkit translation is
    // loaded. Without a loaded translation, translate gives back the source text and the insert
    // repeats the same key.
    QHash<QString, QString> byText;
    for (auto n = names.cbegin(); n != names.cend(); ++n) {
        byText.insert(n.key(), n.value());
        byText.insert(QCoreApplication::translate("QPrintPreviewDialog", n.key().toUtf8()),
                      n.value());
    }
    // Every QAction under the preview is checked. Actions whose text matches neither key keep
    // their text.
    for (QAction* action : preview.findChildren<QAction*>()) {
        const auto name = byText.constFind(action->text());
        if (name != byText.cend())
            action->setText(*name);
    }
}

} // namespace

TfmPodglad::TfmPodglad(AppContext& ctx, PageModel model, QWidget* parent)
    : QPrintPreviewDialog(parent), model_(std::move(model)) {
    setObjectName(QStringLiteral("fmPodglad"));
    // The title is only "Podgląd wydruku" for an untitled model. Otherwise " - " and the title are
    // added.
    setWindowTitle(QStringLiteral("Podgląd wydruku") +
                   (model_.title.isEmpty() ? QString() : QStringLiteral(" - ") + model_.title));
    QPrinter& p = *printer();
    // The PDF entry takes precedence over the selected index. The PDF file name is fixed once here
    // and reused by both the preview and PokazRaport.
    if (ctx.pdfPrinterSelected()) {
        pdfFile_ = PdfFileName(ctx);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdfFile_);
    } else if (ctx.selectedPrinter >= 0 && ctx.selectedPrinter < ctx.printers.size()) {
        p.setPrinterName(ctx.printers[ctx.selectedPrinter]);
    }
    p.setDocName(model_.title);
    // Paper size and orientation come from the model, so the preview and the printout share the
    // same page layout.
    p.setPageLayout(PaperOf(model_));
    nazwijPrzyciski(*this);
    // Pages are painted again from model_ on each request: when the preview opens, when it changes
    // view and when it prints.
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintPages(*target, model_); });
}

QString PdfFileName(const AppContext& ctx) {
    // The folder is created on demand. tmpDir is joined to the file name without a separator, so
    // it must already end with one.
    QDir().mkpath(ctx.s.tmpDir);
    // The stamp runs down to milliseconds, so two reports made in the same second still get
    // different files.
    return ctx.s.tmpDir + QStringLiteral("Wydruk_") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmsszzz")) +
           QStringLiteral(".pdf");
}

QString PokazRaport(AppContext& ctx, PageModel model, QWidget* parent) {
    // The dialog lives on the stack, so it is destroyed when this call returns.
    TfmPodglad preview(ctx, std::move(model), parent);
    if (!preview.pdfFile().isEmpty()) {
        // The PDF is written before the preview is shown. The user is told the path whether the
        // write worked or failed.
        if (WritePdf(preview.model(), preview.pdfFile()))
            ctx.s.ShowMessage(QStringLiteral("Wydruk zapisano w pliku ") +
                              QDir::toNativeSeparators(preview.pdfFile()));
        else
            ctx.s.ShowMessage(QStringLiteral("Nie można zapisać pliku ") +
                              QDir::toNativeSeparators(preview.pdfFile()));
    }
    // The preview opens in both cases, for a PDF target and for a system printer.
    preview.exec();
    // The path is returned even when writing failed; it is empty only for a system printer.
    return preview.pdfFile();
}

} // namespace kzm
