#pragma once

#include "report/PageModel.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

namespace fb {
class Query;
}

namespace kzm {

class FunctionWindow;

// The print and export buttons of a work window. A print button hands the report the window
// makes now to the preview on the printer chosen in the main window; an export button writes
// the rows of the window's query to a file, as tab-separated text or as an Excel 97 workbook,
// as long work of the window. The window decides what its report and its rows are, and says
// why there is nothing to print or export itself (by giving none).
class OutputBar : public QWidget {
    Q_OBJECT
public:
    OutputBar(FunctionWindow& window, QWidget* parent);

    using MakeReport = std::function<std::optional<report::PageModel>()>;
    QPushButton* addPrint(const QString& caption, const QString& name, MakeReport make);

    enum class Format { Csv, Xls };
    struct Export {
        Format format = Format::Csv;
        std::function<fb::Query*()> rows;      // an open query, or none
        std::function<QString()> fileName;     // the file written; none for an empty name
        std::function<QString()> heading = {}; // the workbook's heading lines
    };
    QPushButton* addExport(const QString& caption, const QString& name, Export how);

    // What the buttons do, as their clicks run it. An export gives the rows written.
    void print(const MakeReport& make);
    int exportRows(const Export& how);

private:
    FunctionWindow& window_;
};

} // namespace kzm
