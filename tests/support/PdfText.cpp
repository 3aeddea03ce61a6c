/*
 * Runs pdftotext on the file with its layout kept, waits up to a minute, and returns the UTF-8
 * output in NFKC form.
 */
#include "support/PdfText.h"

#include <QProcess>
#include <QStringList>

QString PdfText(const QString& file) {
    QProcess p;
    p.start(QStringLiteral(PDFTOTEXT), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                        QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}
