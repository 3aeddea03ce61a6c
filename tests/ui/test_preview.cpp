/*
 * Drives the report output against a catalogue database holding two units and seven persons. It
 * covers a grouped list built from a query into a PageModel, written to PDF and read back as text,
 * and query rows exported to text and workbook files. It also covers the preview window on a
 * chosen printer, the PDF printer entry, a work window's output buttons and the admin tool.
 * SetUp's script must run before persons() can build its model, and every test reads the same
 * rows. Messages the program shows land in the fixture's shown list, which the PDF tests use to
 * learn where the file went.
 */
#include "core/Win1250.h"
#include "db/Tdmu.h"
#include "report/Export.h"
#include "report/ListLayout.h"
#include "report/Printing.h"
#include "support/AdminTool.h"
#include "support/CatalogueDb.h"
#include "support/PdfText.h"
#include "support/QtPrint.h"
#include "support/TestHost.h"
#include "support/WhenModal.h"
#include "support/Widgets.h"
#include "support/XlsReader.h"
#include "ui/AppContext.h"
#include "ui/FunctionWindow.h"
#include "ui/OutputBar.h"
#include "ui/TfmPodglad.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace kzm::report;
using kzm::PokazRaport;
using kzm::TfmPodglad;

namespace {

// The text of a PDF file as pdftotext reads it, the layout kept.
// Two units (their keys given by the trigger) and seven persons with Polish names; the persons'
// list by unit over a query.
class PrintedListTest : public testdb::CatalogueDbTest {
protected:
    void SetUp() override {
        // The base set-up comes first, as the inserts below run through its dm.
        CatalogueDbTest::SetUp();
        dm.ListaScr = {"insert into KZM_JEDNOSTKI (ID, NUMER, GRUPA, NAZWA) values (0, 1, 0, "
                       "'Kompania Łączności')",
                       "insert into KZM_JEDNOSTKI (ID, NUMER, GRUPA, NAZWA) values (0, 2, 0, "
                       "'Batalion Źródło')"};
        const QStringList names = {"Żółkiewski Łukasz", "Gęślarz Ździsław", "Ćwik Óla",
                                   "Śliwa Ńina",        "Bąk Ęmil",         "Kowal Jan",
                                   "Nowak Źenon"};
        // Persons 0 to 3 go to unit number 1 and persons 4 to 6 to unit number 2, with NR_OPER
        // 1000 to 1006 and NR_KARTY 5000 to 5006; four and three are the counts the group footers
        // print below.
        for (int i = 0; i < names.size(); ++i)
            dm.ListaScr << QStringLiteral("insert into KZM_KART (NR_OPER, NR_KARTY, IDJEDN, "
                                          "NAZWISKO) values (%1, %2, (select ID from KZM_JEDNOSTKI "
                                          "where NUMER = %3), '%4')")
                               .arg(1000 + i)
                               .arg(5000 + i)
                               .arg(i < 4 ? 1 : 2)
                               .arg(names[i]);
        // Runs the queued statements through RunScr; a failure stops the fixture before any test
        // works on a half-filled database.
        ASSERT_TRUE(dm.RunScr(QStringLiteral("osoby"), true));
    }

    // Builds the grouped list while its transaction and query are alive; the model is returned by
    // value and used after both are gone, so it carries its rows itself. Ordering by unit number
    // first brings each unit's persons together for the JEDNOSTKA groups.
    PageModel persons() {
        fb::Transaction tr(dm.IBBaza);
        fb::Query q(tr);
        q.setSql(QStringLiteral("select j.NAZWA as JEDNOSTKA, k.NR_OPER, k.NAZWISKO from "
                                "KZM_KART k join KZM_JEDNOSTKI j on j.ID = k.IDJEDN "
                                "order by j.NUMER, k.NAZWISKO"));
        q.open();
        return ListaZapytania(q, QStringLiteral("Wykaz osób według jednostek"),
                              QStringLiteral("JEDNOSTKA"));
    }
};

TEST_F(PrintedListTest, QueryListToPdfReadBackWithPolishLetters) {
    const PageModel model = persons();
    // Seven rows fit one page, and each person gets exactly one detail band.
    ASSERT_EQ(model.pageCount(), 1);
    EXPECT_EQ(model.pages[0].bandsNamed(QStringLiteral("detail")).size(), 7u);

    const QString file = home.path() + QStringLiteral("/wykaz.pdf");
    ASSERT_TRUE(WritePdf(model, file));
    const QString text = PdfText(file);
    // Besides names from both units, the text must hold the page label, the title, one Razem
    // footer per unit with its count and the Ogółem total of seven.
    for (const char* expected :
         {"Strona nr 1", "Wykaz osób według jednostek", "Kompania Łączności", "Batalion Źródło",
          "Żółkiewski Łukasz", "Gęślarz Ździsław", "Ćwik Óla", "Śliwa Ńina", "Nowak Źenon",
          "Razem (4)", "Razem (3)", "Ogółem (7)"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // Within a group the rows keep the query's order, each on its own line below the header.
    EXPECT_LT(text.indexOf(QStringLiteral("Kompania Łączności")),
              text.indexOf(QStringLiteral("Ćwik Óla")));
    EXPECT_LT(text.indexOf(QStringLiteral("Ćwik Óla")), text.indexOf(QStringLiteral("Śliwa")));
    // A missing folder is not created: writing into brak fails and WritePdf returns false.
    EXPECT_FALSE(WritePdf(model, home.path() + QStringLiteral("/brak/wykaz.pdf")));
}

TEST_F(PrintedListTest, QueryRowsToTabSeparatedText) {
    fb::Transaction tr(dm.IBBaza);
    fb::Query q(tr);
    q.setSql(QStringLiteral("select NR_OPER, NAZWISKO from KZM_KART order by NR_OPER"));
    q.open();
    // QuerySource reads the already opened query; ExportCsv returns the number of data rows
    // written, seven here.
    QuerySource rows(q);
    const QString file = home.path() + QStringLiteral("/Rp.csv");
    EXPECT_EQ(ExportCsv(rows, file), 7);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Lines end in CRLF; the heading ends with a tab after its last column as well, and ordering
    // by NR_OPER puts 1000 on the first data line.
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), QStringLiteral("NR_OPER\tNAZWISKO\t"));
    EXPECT_TRUE(lines.value(1).startsWith(QStringLiteral("1000\t")));
}

TEST_F(PrintedListTest, PreviewShowsThePagesOnTheChosenPrinter) {
    kzm::AppContext ctx(s, dm);
    // A named printer first and the PDF entry second; choosing index 0 sends the preview to Biuro,
    // so it has no PDF file, as checked below.
    ctx.printers = {QStringLiteral("Biuro"), kzm::AppContext::pdfPrinterName()};
    ctx.selectedPrinter = 0;
    PageModel model = persons();
    {
        // A landscape report turns the preview's pages.
        PageModel landscape = model;
        landscape.orientation = QPageLayout::Landscape;
        TfmPodglad turned(ctx, landscape);
        turned.show();
        // Events are processed so the shown window lays out its preview widget before it is
        // queried.
        QCoreApplication::processEvents();
        EXPECT_EQ(turned.findChild<QPrintPreviewWidget*>()->orientation(), QPageLayout::Landscape);
    }
    TfmPodglad preview(ctx, model);
    EXPECT_TRUE(preview.pdfFile().isEmpty());
    EXPECT_TRUE(preview.printer()->fullPage());
    preview.resize(900, 700);
    preview.show();
    QCoreApplication::processEvents();
    auto* widget = preview.findChild<QPrintPreviewWidget*>();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->pageCount(), 1);
    EXPECT_EQ(widget->orientation(), QPageLayout::Portrait);
    QStringList buttons;
    // The toolbar actions are collected by tooltip, which must be Polish: Drukuj is there and the
    // English Print is not.
    for (const QAction* action : preview.findChildren<QAction*>())
        buttons << action->toolTip();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Drukuj")));
    EXPECT_FALSE(buttons.contains(QStringLiteral("Print")));

    const QString folder = qEnvironmentVariable("KZM_SCREENSHOTS");
    // A screenshot is taken only when KZM_SCREENSHOTS names a folder; the folder is created first
    // and the page fitted to the width.
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        widget->setZoomMode(QPrintPreviewWidget::FitToWidth);
        QCoreApplication::processEvents();
        EXPECT_TRUE(preview.grab().save(folder + QStringLiteral("/podglad.png")));
    }
}

TEST_F(PrintedListTest, PdfEntryWritesTheFileInTmpAndSaysWhere) {
    kzm::AppContext ctx(s, dm);
    ctx.printers = {kzm::AppContext::pdfPrinterName()};
    ctx.selectedPrinter = 0;
    // The preview opens modally; WhenModal rejects it as soon as it shows, so PokazRaport returns
    // instead of waiting.
    testdb::WhenModal close([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    // With the PDF entry chosen, PokazRaport returns the written file's path under s.tmpDir and
    // reports it through exactly one shown message.
    const QString file = PokazRaport(ctx, persons());
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(file.startsWith(s.tmpDir)) << file.toStdString();
    EXPECT_TRUE(PdfText(file).contains(QStringLiteral("Żółkiewski Łukasz")));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QStringLiteral("Wydruk zapisano w pliku ") + file);
}

// A work window's print and export buttons: the window's report to the preview on the PDF
// entry, and its query's rows to a text file and to a workbook, read back.
TEST_F(PrintedListTest, TheOutputBarPrintsTheWindowsReportAndExportsItsRows) {
    kzm::AppContext ctx(s, dm);
    ctx.dmu = std::make_unique<kzm::Tdmu>(dm);
    ctx.printers = {kzm::AppContext::pdfPrinterName()};
    ctx.selectedPrinter = 0;
    testdb::TestHost host(ctx);
    auto* w = new kzm::FunctionWindow(host, QStringLiteral("fmProba"), QStringLiteral("Próba"));
    auto* bar = new kzm::OutputBar(*w, w);
    // Captured by reference, so the provider below yields no report until the test flips it.
    bool empty = true;
    QPushButton* print = bar->addPrint(QStringLiteral("Wydruk"), QStringLiteral("btnWydruk"),
                                       [&]() -> std::optional<PageModel> {
                                           if (empty)
                                               return std::nullopt;
                                           return persons();
                                       });
    // The export query stays unopened until after the first clicks, which is why the first CSV
    // export writes no file.
    fb::Transaction tr(dm.IBBaza);
    fb::Query q(tr);
    q.setSql(QStringLiteral("select NR_OPER, NAZWISKO from KZM_KART order by NR_OPER"));
    const QString csv = home.path() + QStringLiteral("/osoby.csv");
    const QString xls = home.path() + QStringLiteral("/osoby.xls");
    QPushButton* toCsv =
        bar->addExport(QStringLiteral("Do pliku"), QStringLiteral("btnCsv"),
                       {kzm::OutputBar::Format::Csv, [&] { return &q; }, [&] { return csv; }});
    QPushButton* toXls =
        bar->addExport(QStringLiteral("Do arkusza"), QStringLiteral("btnXls"),
                       {kzm::OutputBar::Format::Xls, [&] { return &q; }, [&] { return xls; },
                        [] { return QStringLiteral("Osoby"); }});
    w->show();

    // Nothing to print, nothing to export: nothing happens.
    print->click();
    toCsv->click();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(QFile::exists(csv));

    empty = false;
    {
        // Scoped so the rejecting handler is in force only for this click; ran() shows the preview
        // did open.
        testdb::WhenModal close([](QWidget* preview) { static_cast<QDialog*>(preview)->reject(); });
        print->click();
        EXPECT_TRUE(close.ran()) << "the preview opened";
    }
    ASSERT_EQ(shown.size(), 1);
    // The PDF path is whatever follows the fixed prefix of the one message.
    const QString pdf = shown[0].mid(QStringLiteral("Wydruk zapisano w pliku ").size());
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Gęślarz Ździsław")));

    q.open();
    toCsv->click();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is Windows-1250 text; the surname comes quoted in single quotes while the number
    // does not.
    const QStringList lines = kzm::FromWin1250(f.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), QStringLiteral("NR_OPER\tNAZWISKO\t"));
    EXPECT_EQ(lines.value(1), QStringLiteral("1000\t'Żółkiewski Łukasz'\t"));
    EXPECT_EQ(lines.size(), 9) << "the heading, seven persons and the end of the last line";

    // The title Osoby takes cell (0, 0), the heading row is row 2 and persons follow from row 3 in
    // NR_OPER order, so the seventh, Nowak Źenon with 1006, sits in row 9, with NAZWISKO in column
    // 1.
    toXls->click();
    const XlsRead read = ReadXls(xls);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    const auto cell = [&](int r, int c) {
        const auto it = read.cells.find({r, c});
        return it == read.cells.end() ? QString() : it->second.value(u"value").toString();
    };
    EXPECT_EQ(cell(0, 0), "Osoby");
    EXPECT_EQ(cell(2, 1), "NAZWISKO");
    EXPECT_EQ(cell(9, 1), "Nowak Źenon");
    // The window is enabled again once the exports are done.
    EXPECT_TRUE(w->isEnabled());
    w->close();
}

TEST_F(PrintedListTest, AdminToolPrintsTheListOfPersons) {
    dm.IBBaza.disconnect(); // the embedded database is opened by one process at a time
    const QString file = home.path() + QStringLiteral("/demo.pdf");
    QString out;
    // The admin tool runs as its own process with raport-demo, the database path, the output file
    // and --home; its output is printed if it exits non-zero.
    EXPECT_EQ(testdb::RunAdmin(QStringLiteral(KZM_ADMIN),
                               {QStringLiteral("raport-demo"), s.dbPath, file,
                                QStringLiteral("--home"), home.path()},
                               &out),
              0)
        << out.toStdString();
    const QString text = PdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Wykaz osób")));
    EXPECT_TRUE(text.contains(QStringLiteral("Batalion Źródło")));
    EXPECT_TRUE(text.contains(QStringLiteral("Gęślarz Ździsław")));
}

} // namespace
