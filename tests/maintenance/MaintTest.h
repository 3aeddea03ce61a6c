#pragma once
// Helpers of the maintenance tests: databases of one table, fake database tools on PATH, and a
// progress that records its steps.

#include "core/Work.h"
#include "fb/Database.h"
#include "support/TestSession.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace mainttest {

// A connection to a database as the tests' administrator.
void Connect(fb::Database& db, const QString& path);
// Runs statements in one transaction.
void Exec(const QString& path, const QStringList& statements);
// The first column of the first row of a select.
QString Value(const QString& path, const QString& sql);

// A folder put in front of PATH for the length of a test, holding scripts that stand in for
// database tools.
class FakeTools {
public:
    FakeTools();
    ~FakeTools();
    // A script named `tool` with the body given; its calls are appended to calls().
    void add(const QString& tool, const QString& body);
    QStringList calls() const;
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray oldPath_;
};

// A program folder whose database, Baza/BazaOxle.GDB, holds the tables the statements make;
// the session is the administrator's.
class ProgramFolderTest : public testdb::SessionTest {
protected:
    void makeDatabase(const QStringList& statements);
};

struct Steps : kzm::WorkProgress {
    void step(const QString& name) override { names << name; }
    void progress(int done, int total) override {
        last = done;
        of = total;
        ++reports;
    }
    QStringList names;
    int last = 0, of = 0, reports = 0;
};

} // namespace mainttest
