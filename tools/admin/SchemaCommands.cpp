// The schema engine from a shell: create, check, catalogue, script.

#include "AdminCommand.h"
#include "core/Session.h"
#include "db/Params.h"
#include "db/Schema.h"
#include "db/Tdm.h"
#include "schema/Catalogue.h"

namespace kzm::admin {
namespace {

int Catalogue(AdminContext&) {
    for (const QString& name : kzm::schema::Catalogue())
        Out(name);
    return Done;
}

int Script(AdminContext& c) {
    const QStringList lines = kzm::schema::Script(c.args[1]);
    if (lines.isEmpty()) {
        Err(QStringLiteral("Brak skryptu ") + c.args[1]);
        return Refused;
    }
    for (const QString& line : lines)
        Out(line);
    return Done;
}

// Messages shown during creation or the check count as failures.
struct Schemas {
    explicit Schemas(AdminContext& c) : dm(*c.dm), schema(dm) {
        c.session->ui.showMessage = [this](const QString& text) {
            ++failures;
            Err(text);
        };
        schema.reloadParams = [this] { kzm::InitParam(dm, params); };
    }
    kzm::Tdm& dm;
    kzm::Schema schema;
    kzm::GlobalParams params;
    int failures = 0;
};

int Create(AdminContext& c) {
    Schemas s(c);
    // Creation removes a database already at the path; that takes an explicit --force.
    if (!c.flag(QStringLiteral("--force")) && kzm::DatabaseExists(*c.session)) {
        Err(QStringLiteral("Baza już istnieje: %1 (--force zastępuje ją nową)")
                .arg(c.session->dbPath));
        return Refused;
    }
    s.schema.ZakladanieBazy(1, nullptr);
    if (c.session->connectionStatus != kzm::Status::connected) {
        Err(QStringLiteral("Nieudane założenie bazy (%1)").arg(c.session->connectionStatus));
        return Refused;
    }
    // Script errors during creation go only to the log; the exit status tells of them.
    if (s.schema.failedChunks() > 0) {
        Err(QStringLiteral("Błędne skrypty: %1 (szczegóły w dzienniku %2)")
                .arg(s.schema.failedChunks())
                .arg(c.session->logFile));
        return Refused;
    }
    return Done;
}

int Check(AdminContext& c) {
    Schemas s(c);
    // Each step of the check as the main window's information label shows it.
    struct Steps : kzm::WorkProgress {
        void step(const QString& name) override { Out(name + QStringLiteral("...")); }
    } steps;
    c.session->ui.showInfo = [](const QString& text) {
        if (!text.isEmpty())
            Out(text);
    };
    s.schema.TestBazy(steps, c.flag(QStringLiteral("--reindex")));
    return s.failures == 0 ? Done : Refused;
}

using Db = CommandDef::Db;
const AdminCommand create{{.name = "create",
                           .usage = "create ŚCIEŻKA [--force] [--user U] [--password P]",
                           .database = Db::Session,
                           .unreachable = Refused,
                           .minArgs = 2,
                           .run = Create}};
const AdminCommand check{{.name = "check",
                          .usage = "check ŚCIEŻKA [--reindex] [--user U] [--password P]",
                          .database = Db::Connected,
                          .unreachable = Refused,
                          .minArgs = 2,
                          .run = Check}};
const AdminCommand catalogue{{.name = "catalogue", .usage = "catalogue", .run = Catalogue}};
const AdminCommand script{{.name = "script", .usage = "script NAZWA", .minArgs = 2, .run = Script}};

} // namespace
} // namespace kzm::admin
