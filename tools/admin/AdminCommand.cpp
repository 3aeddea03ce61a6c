/*
 * Keeps the commands that each static AdminCommand adds as it is constructed, finds one by name,
 * lists every usage line, and reads options out of a command's argument list. Registry is a
 * function-local static, so it exists by the time any other file's static command registers,
 * whatever order those files are initialised in. An option is found by an exact match on the
 * argument text, and its value is the argument right after it.
 */
#include "AdminCommand.h"

#include <cstdio>
#include <vector>

namespace kzm::admin {

namespace {
std::vector<CommandDef>& Registry() {
    static std::vector<CommandDef> commands;
    return commands;
}
} // namespace

AdminCommand::AdminCommand(CommandDef def) {
    Registry().push_back(std::move(def));
}

// A linear search over the registered commands. When two definitions share a name, the first one
// registered wins, and nullptr means the name is unknown.
const CommandDef* AdminCommand::find(const QString& name) {
    for (const CommandDef& c : Registry())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

QStringList AdminCommand::usageLines() {
    QStringList lines;
    for (const CommandDef& c : Registry())
        lines << QStringLiteral("kzm-admin ") + QString::fromUtf8(c.usage);
    // Lines are sorted by their full text, so the listing does not depend on the order the files
    // registered in.
    lines.sort();
    return lines;
}

QString AdminContext::option(const QString& name, const QString& def) const {
    const qsizetype at = args.indexOf(name);
    // Only the first occurrence of the option counts. An option that is the last argument has no
    // value and yields def; for example {raport, db, 01, --pdf} gives def for --pdf.
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : def;
}

bool AdminContext::flag(const QString& name) const {
    // Matches any argument, including one that sits in a value position.
    return args.contains(name);
}

QDate AdminContext::date(const QString& name, const QDate& def) const {
    const QString text = option(name);
    // Covers both a missing option and one given with an empty value.
    if (text.isEmpty())
        return def;
    const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        throw UsageError{QStringLiteral("Błędna data %1: %2 (dd.MM.yyyy)").arg(name, text)};
    return d;
}

QStringList AdminContext::options(const QString& name) const {
    QStringList values;
    // The loop stops one short of the end, so every match has a value. For example {x,
    // --jednostka, 3, --jednostka, 5} gives {3, 5}.
    for (qsizetype i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name)
            values << args[i + 1];
    return values;
}

void Out(const QString& text) {
    // Flushing after each line sends it to a pipe or file at once, rather than when the buffer
    // fills.
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

void Err(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

} // namespace kzm::admin
