// The archive's settings and locations, and quillet-cli archive end to end
// as a user runs it.
#include "datafile/filebuilder.h"
#include "support/clirun.h"

#include "archive/archive.h"
#include "archive/archivesettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillet::archive {
namespace {

TEST(ArchiveLocation, ServersAndPasswordsAreToldApart) {
    const struct {
        const char* location;
        bool server;
        bool password;
    } rows[] = {
        {"/home/qa/Documents/quillet-archive.sqlite", false, false},
        {"C:\\Users\\qa\\archive=2026.sqlite", false, false},
        {"host=db.example dbname=quillet user=reader sslmode=verify-full", true, false},
        {"service=quillet", true, false},
        {"postgresql://reader@db.example/quillet?sslmode=require", true, false},
        {"postgres://reader:secret@db.example/quillet", true, true},
        {"postgresql://reader@db.example/quillet?password=secret", true, true},
        {"host=db.example password=secret dbname=quillet", true, true},
        {"dbname=quillet passfile=/home/qa/.pgpass", true, false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(isServerLocation(QString::fromUtf8(r.location)), r.server) << r.location;
        EXPECT_EQ(holdsPassword(QString::fromUtf8(r.location)), r.password) << r.location;
    }
}

TEST(ArchiveSettingsFile, RoundTripsInCp932WithCrLf) {
    ArchiveSettings s;
    s.location = QStringLiteral("host=db dbname=\"倉庫\",x");
    s.site = QStringLiteral("第二倉庫");
    s.importOnSave = false;
    const QByteArray bytes = archiveSettingsBytes(s);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_FALSE(bytes.contains("\n\n"));
    EXPECT_TRUE(bytes.contains("\x91\x71\x8c\xc9"));  // 倉庫 in CP932
    const ArchiveSettings back = parseArchiveSettings(bytes);
    EXPECT_EQ(back.location, s.location);
    EXPECT_EQ(back.site, s.site);
    EXPECT_EQ(back.importOnSave, false);
    EXPECT_TRUE(parseArchiveSettings(QByteArray()).importOnSave);  // on by default
}

TEST(ArchiveCli, ImportListStatsAndVerifyAsAUserRunsThem) {
    QTemporaryDir home;
    const QString db = home.filePath(QStringLiteral("a.sqlite"));
    filetest::Block b;
    b.code = 9;
    b.cardNo = 5;
    b.testNo = 12;
    b.startYear = 2026;
    b.startMonth = 7;
    b.startDay = 1;
    b.upperAlarm = 80;
    b.lowerAlarm = 20;
    b.samples = {50, 90, 95, 60, 10, 9999, 40};
    const QString file = home.filePath(QStringLiteral("r.ql6"));
    filetest::writeBytes(file, filetest::fileBytes({b}));
    auto cli = [&](QStringList args) {
        return fakes::runCli(QStringList{QStringLiteral("archive")} + args + QStringList{"--db", db}, home.path());
    };
    EXPECT_EQ(cli({"list"}).exitCode, 1);  // no archive there yet: none is made
    EXPECT_FALSE(QFile::exists(db));
    EXPECT_EQ(cli({"import", file}).exitCode, 0);
    const fakes::CliRun again = cli({"import", file});
    EXPECT_TRUE(again.out.contains(QStringLiteral("取り込み済み 1"))) << again.out.toStdString();

    const QJsonObject list = QJsonDocument::fromJson(cli({"list", "--json"}).out.toUtf8()).object();
    ASSERT_EQ(list["readouts"].toArray().size(), 1);
    EXPECT_EQ(list["readouts"][0]["channels"][0]["logger"].toString(), QStringLiteral("005-012"));

    const QJsonObject stats = QJsonDocument::fromJson(cli({"stats", "005-012", "--json"}).out.toUtf8()).object();
    const QJsonObject f = stats["channels"][0].toObject();
    EXPECT_EQ(f["samples"].toInt(), 7);
    EXPECT_EQ(f["errors"].toInt(), 1);
    EXPECT_EQ(f["excursionsAbove"].toInt(), 1);
    EXPECT_EQ(f["excursionsBelow"].toInt(), 1);
    EXPECT_EQ(f["secondsAbove"].toInt(), 1200);

    EXPECT_EQ(cli({"verify"}).exitCode, 0);
    filetest::writeBytes(file, filetest::fileBytes({b}) + "x");  // the file changed since
    const fakes::CliRun verify = cli({"verify"});
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_TRUE(verify.out.contains(QStringLiteral("不一致"))) << verify.out.toStdString();
    EXPECT_EQ(cli({"series", "005-012", "--ql6", home.filePath("s.ql6")}).exitCode, 0);
    EXPECT_EQ(cli({"stats", "009-009"}).exitCode, 1);  // no such logger
}

}  // namespace
}  // namespace quillet::archive
