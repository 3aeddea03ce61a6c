/*
 * Helpers for maintenance tests that reach a database file directly, outside the program's own
 * connection. Connect, Exec and Value each open a fresh connection for one call: Exec commits all
 * its statements in one transaction, while Value reads a single value and rolls back. makeDatabase
 * creates the program folder's database file and fills in the session's path and login, then runs
 * each statement through its own Exec, so each one is committed before the next starts. FakeTools
 * puts a temporary folder first on PATH for its own lifetime and writes shell scripts there that
 * log each call to a shared file.
 */
#include "MaintTest.h"

#include "fb/Query.h"
#include "fb/Transaction.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace mainttest {

void Connect(fb::Database& db, const QString& path) {
    db.connect({path, testdb::user, testdb::password});
}

void Exec(const QString& path, const QStringList& statements) {
    fb::Database db;
    Connect(db, path);
    fb::Transaction t(db);
    for (const QString& sql : statements)
        t.executeImmediate(sql);
    t.commit();
}

QString Value(const QString& path, const QString& sql) {
    fb::Database db;
    Connect(db, path);
    fb::Transaction t(db);
    fb::Query q(t);
    q.setSql(sql);
    q.open();
    // A select with no rows gives an empty string.
    const QString v = q.eof() ? QString() : q.field(0).asString();
    q.close();
    t.rollback();
    return v;
}

void ProgramFolderTest::makeDatabase(const QStringList& statements) {
    QDir().mkpath(home.path() + "/Baza");
    s.dbPath = home.path() + "/Baza/BazaOxle.GDB";
    s.user = testdb::user;
    s.password = testdb::password;
    s.localServer = true;
    testdb::create(s.dbPath);
    for (const QString& sql : statements)
        Exec(s.dbPath, {sql});
}

FakeTools::FakeTools() : oldPath_(qgetenv("PATH")) {
    // The fake folder comes first, so its scripts are found before any real tool with the same
    // name. The destructor puts the saved PATH back.
    qputenv("PATH", QFile::encodeName(dir_.path()) + ':' + oldPath_);
}

FakeTools::~FakeTools() {
    qputenv("PATH", oldPath_);
}

void FakeTools::add(const QString& tool, const QString& body) {
    QFile f(dir_.path() + '/' + tool);
    f.open(QIODevice::WriteOnly);
    // Each script first appends its name and arguments as one line to the calls file, then runs
    // the given body.
    QTextStream(&f) << "#!/bin/sh\necho \"" << tool << " $*\" >> '" << dir_.path() << "/calls'\n"
                    << body << '\n';
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QStringList FakeTools::calls() const {
    QFile f(dir_.path() + QStringLiteral("/calls"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A missing calls file means no script ran, and gives an empty list.
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace mainttest
