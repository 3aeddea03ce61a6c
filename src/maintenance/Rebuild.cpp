#include "maintenance/Rebuild.h"

#include "core/Files.h"
#include "core/Session.h"
#include "maintenance/Copies.h"
#include "maintenance/Tools.h"

#include <QDir>
#include <QFile>

namespace kzm::maint {

namespace {

// The steps: what the console shows, then the tool's call (%1 database, %2 backup, %3 the file
// holding the password).
struct Step {
    const char* echo;
    const char* call;
};
const Step steps[] = {
    {"Weryfikowanie bazy", "gfix %1 -validate -full -user SYSDBA -fetch_password %3"},
    {"Pomijanie uszkodzonych obszarow",
     "gfix %1 -mend -full -ignore -user SYSDBA -fetch_password %3"},
    {"Ponowana weryfikacja bazy", "gfix %1 -validate -full -user SYSDBA -fetch_password %3"},
    {"Przebudowa bazy ", "gbak %1 %2 -backup_database -verify -ignore -garbage_collect -user "
                         "SYSDBA -fetch_password %3"},
    {"Tworzenie nowej bazy",
     "gbak %2 %1 -rep -verify -user SYSDBA -fetch_password %3 -fix_fss_metadata WIN1250"},
    {"Weryfikacja nowej bazy", "gfix %1 -validate -full -user SYSDBA -fetch_password %3"},
};

} // namespace

QString ShellQuote(const QString& text) {
    QString t = text;
    t.replace('\'', QStringLiteral("'\\''"));
    return '\'' + t + '\'';
}

QStringList RebuildScriptLines(const QString& database, const QString& backup,
                               const QString& password, const QString& restart) {
    QStringList lines{
        QStringLiteral("#!/bin/sh"),
        QStringLiteral("# Przebudowa bazy; każde narzędzie rusza tylko po udanym poprzednim."),
        QStringLiteral("ok=1"),
        // The tools read the password from a file only its owner may read (mktemp makes it so),
        // so that it never shows in the process list; the file goes at the end.
        QStringLiteral("haslo=$(mktemp \"${TMPDIR:-/tmp}/kzm-haslo.XXXXXX\") || exit 1"),
        QStringLiteral("trap 'rm -f \"$haslo\"' EXIT"),
        QStringLiteral("trap 'rm -f \"$haslo\"; exit 1' HUP INT TERM"),
        QStringLiteral("printf '%s' ") + ShellQuote(password) + QStringLiteral(" > \"$haslo\""),
        QStringLiteral("krok() {"),
        QStringLiteral("    [ $ok = 1 ] || return 0"),
        QStringLiteral("    \"$@\" && return 0"),
        QStringLiteral("    ok=0"),
        QStringLiteral("    echo \"Błąd: $1 zakończył się niepowodzeniem; pozostałe kroki "
                       "pominięto, baza nie została zastąpiona\""),
        QStringLiteral("}"),
    };
    for (const Step& step : steps) {
        QString call = QString::fromLatin1(step.call);
        call.replace(QStringLiteral("%1"), ShellQuote(database));
        call.replace(QStringLiteral("%2"), ShellQuote(backup));
        call.replace(QStringLiteral("%3"), QStringLiteral("\"$haslo\""));
        lines << QStringLiteral("[ $ok = 1 ] && echo ") +
                     ShellQuote(QString::fromLatin1(step.echo));
        lines << QStringLiteral("krok ") + call;
    }
    lines << QStringLiteral("rm -f \"$haslo\"");
    lines << QStringLiteral("printf '%s\\n' 'Wcisnij dowolny klawisz ...'");
    lines << QStringLiteral("read klawisz");
    if (!restart.isEmpty())
        lines << QStringLiteral("exec ") + restart;
    lines << QStringLiteral("[ $ok = 1 ]");
    return lines;
}

QString RebuildScriptPath() {
    return QDir::current().filePath(QStringLiteral("run.sh"));
}

QString WriteRebuildScript(const Session& s, const QString& script, const QString& restart) {
    RequireTools();
    ForceDir(s.backupDir);
    const QString backup = FreeRebuildBackup(s.backupDir);
    // The tools go through the server when the path names a host, so that the new database file
    // belongs to the server's account as the old one did.
    const bool sysdba = s.user.compare(QStringLiteral("SYSDBA"), Qt::CaseInsensitive) == 0;
    const QStringList lines = RebuildScriptLines(
        s.dbPath, backup, sysdba ? s.password : QStringLiteral("pantrykey"), restart);
    QFile::remove(script);
    QFile f(script);
    // Created with the owner's rights only, before anything is written into it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw Failed(QStringLiteral("Nie można utworzyć pliku ") + script);
    f.write((lines.join('\n') + '\n').toUtf8());
    f.close();
    return backup;
}

} // namespace kzm::maint
