/*
 * Lets tests inspect spreadsheet files from outside the program. LibreOfficeLines converts a file
 * to CSV with a headless soffice in a temporary directory. ReadXls runs the reader script under
 * the configured Python and indexes the JSON it prints by first sheet and cell position.
 * BiffRecords walks a raw BIFF stream using the little-endian readers U16At and U32At.
 */
#include "support/XlsReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdlib>

QStringList LibreOfficeLines(const QString& path, bool* installed) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    *installed = !soffice.isEmpty();
    if (soffice.isEmpty())
        return {};
    // The temporary directory holds both the CSV output and a fresh LibreOffice user profile, and
    // it is removed with its contents on return.
    QTemporaryDir dir;
    QProcess convert;
    convert.setWorkingDirectory(dir.path());
    convert.start(
        soffice,
        {QStringLiteral("--headless"),
         QStringLiteral("-env:UserInstallation=file://") + dir.path() + QStringLiteral("/profile"),
         QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
         QStringLiteral("--outdir"), dir.path(), path});
    convert.waitForFinished(120000);
    // The output is named after the input's complete base name, so "data/report.v2.xls" becomes
    // "report.v2.csv". A failed or timed-out conversion leaves no file, and the empty list
    // returned then looks like an empty sheet.
    QFile csv(dir.filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".csv")));
    if (!csv.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

XlsRead ReadXls(const QString& path, const QList<int>& rows) {
    XlsRead read;
    QStringList arguments{QStringLiteral(XLS_READER), path};
    if (!rows.isEmpty()) {
        QStringList numbers;
        for (const int r : rows) {
            numbers.append(QString::number(r));
        }
        arguments << QStringLiteral("--rows") << numbers.join(u',');
    }
    QProcess python;
    python.start(QStringLiteral(XLS_PYTHON), arguments);
    // A time-out, a crash or a non-zero exit all end here, with the script's standard error as the
    // message and book, sheet and cells left empty.
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        read.error =
            QStringLiteral("xlrd failed: ") + QString::fromUtf8(python.readAllStandardError());
        return read;
    }
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(python.readAllStandardOutput(), &parseError);
    if (document.isNull()) {
        read.error = QStringLiteral("reader output: ") + parseError.errorString();
        return read;
    }
    read.book = document.object();
    const QJsonArray sheets = read.book.value(u"sheets").toArray();
    if (sheets.isEmpty()) {
        read.error = QStringLiteral("no sheet");
        return read;
    }
    // A cell missing "r" or "c" reads as 0 there, and a repeated position keeps the last cell.
    read.sheet = sheets.first().toObject();
    for (const QJsonValue& value : read.sheet.value(u"cells").toArray()) {
        const QJsonObject cell = value.toObject();
        read.cells[{cell.value(u"r").toInt(), cell.value(u"c").toInt()}] = cell;
    }
    return read;
}

// strtod reads the hexadecimal floating form, so "0x1.8p+1" gives exactly 3.0 with no decimal
// rounding.
double ExactNumber(const QJsonObject& cell) {
    return std::strtod(cell.value(u"hex").toString().toLatin1().constData(), nullptr);
}

std::uint16_t U16At(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<std::uint16_t>(bytes.constData() + at);
}

std::uint32_t U32At(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}

std::vector<BiffRecord> BiffRecords(const QByteArray& stream) {
    std::vector<BiffRecord> records;
    qsizetype at = 0;
    // Each record is a 4-byte header, type then length, then its data. A record at 0 with length
    // 16 holds bytes 4 to 19, and the next one starts at 20. A length that runs past the end is
    // cut short by mid, and the loop then stops.
    while (at + 4 <= stream.size()) {
        const std::uint16_t type = U16At(stream, at);
        const std::uint16_t length = U16At(stream, at + 2);
        if (type == 0 && length == 0) {
            break;
        }
        records.push_back(BiffRecord{at, type, stream.mid(at + 4, length)});
        at += 4 + length;
    }
    return records;
}
