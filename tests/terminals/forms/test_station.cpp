// A registration workstation as the system runs it: the program started with --rejestrator on a
// database and a simulated terminal, ended by the signals of a shutdown, a service manager or a
// user at its terminal.

#include "core/Files.h"
#include "db/Params.h"
#include "support/CatalogueDb.h"
#include "terminals/RegistrationDb.h"
#include "tqsim/SimLine.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

using namespace kzm;
using namespace testreg;
using tqsim::Model;
using tqsim::SimLine;

namespace {

class StationTest : public testdb::CatalogueDbTest, protected Registrations {
protected:
    StationTest() : Registrations(dm, s, home.path()) {}

    void SetUp() override {
        CatalogueDbTest::SetUp();
        GlobalParams g;
        canteen(g);
        s.ini.writeString("IbPths", "Pth0", s.dbPath);
    }

    void TearDown() override {
        if (station.state() != QProcess::NotRunning) {
            station.kill();
            station.waitForFinished();
        }
        lines.clear();
    }

    // The workstation on the test's database, which the test lets go of meanwhile.
    void startStation() {
        dm.IBBaza.disconnect();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        station.setProcessEnvironment(env);
        station.setWorkingDirectory(home.path());
        station.setProcessChannelMode(QProcess::MergedChannels);
        station.start(QStringLiteral(PELTO_KZM), {"--home", home.path(), "--rejestrator"});
        ASSERT_TRUE(station.waitForStarted());
    }

    QString output() { return QString::fromLocal8Bit(station.readAll()); }

    // The workstation's log files, whatever day it started on.
    QString stationLog() const {
        QString text;
        const QDir hist(home.path() + QStringLiteral("/Hist"));
        for (const QString& name : hist.entryList({QStringLiteral("H_*.txt")}, QDir::Files))
            text += ReadWholeFile(hist.filePath(name));
        return text;
    }

    QProcess station;
};

// Each signal comes in the middle of a backlog: the program stops after the reading in hand,
// writes "Koniec" and exits; every reading acknowledged is stored once, the rest wait on the
// terminal and are taken by the next start, none stored twice.
TEST_F(StationTest, TermIntAndHupEndTheProgramAsWyjscieDoesAndNoReadingIsLostOrStoredTwice) {
    definition(3, "Kuchnia 1");
    SimLine& l = line(3, {{Model::TQ200, 1}});
    const struct {
        int number;
        const char* name;
    } endSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    QStringList presented; // card|date|time, in the order the terminal holds them
    int ends = 0;
    for (const auto& sig : endSignals) {
        SCOPED_TRACE(sig.name);
        for (int i = 0; i < 30; ++i) {
            const int n = static_cast<int>(presented.size());
            const QString card = QStringLiteral("%1").arg(500000 + n, 10, 10, QChar('0'));
            const QDateTime at = At("06:00:00").addSecs(n);
            l.addReading(0, Card(card.toLatin1().constData(), at));
            presented << card + '|' + at.toString("dd.MM.yyyy|hh:mm:ss");
        }
        const int before = l.state(0).acknowledged;
        startStation();
        ASSERT_TRUE(
            SimLine::WaitUntil([&] { return l.state(0).acknowledged >= before + 3; }, 30000))
            << output().toStdString() << stationLog().toStdString();
        ASSERT_EQ(::kill(static_cast<pid_t>(station.processId()), sig.number), 0);
        ASSERT_TRUE(station.waitForFinished(5000)) << "still running after the signal";
        EXPECT_EQ(station.exitStatus(), QProcess::NormalExit) << output().toStdString();
        EXPECT_EQ(station.exitCode(), 0);

        dm.BazaConnect();
        ASSERT_EQ(s.connectionStatus, Status::connected);
        const tqsim::TerminalState st = l.state(0);
        EXPECT_FALSE(st.stored.empty()) << "the signal came before the backlog was done";
        EXPECT_EQ(st.acknowledged + static_cast<int>(st.stored.size()), presented.size());
        QStringList rows;
        for (const QString& row : stored())
            rows << row.section('|', 0, 2);
        EXPECT_EQ(QStringList(rows).removeDuplicates(), 0) << "nothing stored twice";
        for (int i = 0; i < st.acknowledged; ++i)
            EXPECT_TRUE(rows.contains(presented[i]))
                << "acknowledged, not stored: " << presented[i].toStdString();
        EXPECT_LE(rows.size(), st.acknowledged + 1) << "at most the reading in hand waits stored";
        EXPECT_EQ(histRows("Koniec"), ++ends);
        EXPECT_TRUE(stationLog().contains(QStringLiteral("Sygnał ") + sig.name +
                                          QStringLiteral(": koniec pracy programu")));
    }
}

} // namespace
