#include "files/kvb_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <functional>

#include "files_fixture.h"
#include "support/other_users.h"

namespace {

using filestest::FilesTest;
using kv::Bytes;

// The mask every .kvb file is stored with, the maker's code files among them. It is part of
// the file format: a program with another mask cannot read a single existing file.
constexpr int kMask = 0x5B;

Bytes counting(size_t n, uint8_t start = 0) {
  Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(start + i * 7);
  return bytes;
}

// A whole file of these clear bytes as it lies on the disk.
Bytes stored(const Bytes& clear) {
  Bytes bytes(clear.size());
  for (size_t i = 0; i < clear.size(); ++i) bytes[i] = static_cast<uint8_t>(clear[i] ^ (i & kMask));
  return bytes;
}

// Runs `act` while this process may write no file past `limit` bytes, as a disk that fills
// up in the middle of a write stops it.
void with_file_size_limit(rlim_t limit, const std::function<void()>& act) {
  struct rlimit old_limit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  small.rlim_cur = limit;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  act();
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
}

TEST(Scramble, IsItsOwnInverseAndKeepsOffsetsOutsideTheMask) {
  const Bytes clear = counting(600);
  Bytes bytes = clear;
  ASSERT_TRUE(kv::scramble(bytes, bytes, 599));
  EXPECT_NE(bytes, clear);
  for (int i : {0, 4, 0x20, 0x24, 0x84, 0xA4, 0x100, 0x124})  // no bit in common with the mask
    EXPECT_EQ(bytes[i], clear[i]) << i;
  for (int i = 0; i < 600; ++i) EXPECT_EQ(bytes[i], clear[i] ^ (i & kMask)) << i;
  ASSERT_TRUE(kv::scramble(bytes, bytes, 599));
  EXPECT_EQ(bytes, clear);
}

TEST(Scramble, StopsAtTheFirstIndexEitherArrayLacks) {
  Bytes bytes(8, 0xFF);
  EXPECT_TRUE(kv::scramble(bytes, bytes, -1));
  EXPECT_EQ(bytes, Bytes(8, 0xFF));

  const Bytes shorter(5, 0);
  EXPECT_FALSE(kv::scramble(bytes, shorter, 7));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bytes[i], i & kMask) << i;
  for (int i = 5; i < 8; ++i) EXPECT_EQ(bytes[i], 0xFF) << i;
}

class KvbFileTest : public FilesTest {};

// A text at the start of a file and the same text at offsets 0xF0 .. 0xFF, where every bit
// of an offset's low byte occurs: the bytes on disk, written out.
TEST_F(KvbFileTest, AKnownTextIsStoredAsTheseBytes) {
  const std::string text = "KORVELINE v1-02j";
  Bytes clear(256, 0);
  std::copy(text.begin(), text.end(), clear.begin());
  std::copy(text.begin(), text.end(), clear.begin() + 0xF0);
  int32_t n = 255;
  ASSERT_TRUE(kv::writeFi("known.kvb", clear, n));
  const Bytes stored = read_file("known.kvb");
  ASSERT_EQ(stored.size(), 256u);
  EXPECT_EQ(filestest::slice(stored, 0, 16),
            (Bytes{0x4B, 0x4E, 0x50, 0x55, 0x45, 0x4D, 0x4B, 0x4D, 0x4D, 0x29, 0x7C, 0x3A, 0x25,
                   0x39, 0x38, 0x61}));
  EXPECT_EQ(filestest::slice(stored, 0xF0, 16),
            (Bytes{0x1B, 0x1E, 0x00, 0x05, 0x15, 0x1D, 0x1B, 0x1D, 0x1D, 0x79, 0x2C, 0x6A, 0x75,
                   0x69, 0x68, 0x31}));
  // The zeros between store the mask's share of each offset.
  EXPECT_EQ(stored[0x80], 0x00);
  EXPECT_EQ(stored[0xA4], 0x00);
  EXPECT_EQ(stored[0xDB], 0x5B);
  EXPECT_EQ(stored[0xEF], 0x4B);

  write_file("back.kvb", stored);
  Bytes buffer;
  ASSERT_TRUE(kv::readFi("back.kvb", buffer, 256));
  EXPECT_EQ(filestest::slice(buffer, 0, 256), clear);
}

TEST_F(KvbFileTest, ReadFiDoesNothingForNoLengthOrNoName) {
  put_kvb("a.kvb", counting(10));
  struct Case {
    const char* name;
    int32_t n;
  } cases[] = {{"a.kvb", 0}, {"a.kvb", -1}, {"a.kvb", INT32_MIN}, {"", 10}};
  for (const auto& c : cases) {
    Bytes buffer{1, 2, 3};
    EXPECT_FALSE(kv::readFi(c.name, buffer, c.n)) << c.name << " " << c.n;
    EXPECT_EQ(buffer, (Bytes{1, 2, 3})) << c.name << " " << c.n;
  }
}

TEST_F(KvbFileTest, ReadFiTakesNPlusOneBytesInClear) {
  const Bytes clear = counting(300);
  put_kvb("a.kvb", clear);
  Bytes buffer(5000, 0xEE);
  ASSERT_TRUE(kv::readFi("a.kvb", buffer, 300));
  ASSERT_EQ(buffer.size(), 301u);
  EXPECT_EQ(filestest::slice(buffer, 0, 300), clear);

  ASSERT_TRUE(kv::readFi("a.kvb", buffer, 9));  // less than the file: the first 10 bytes
  EXPECT_EQ(buffer, filestest::slice(clear, 0, 10));

  EXPECT_FALSE(kv::readFi("missing.kvb", buffer, 9));
}

TEST_F(KvbFileTest, WriteFiScramblesUpToNAndLeavesTheCallersArray) {
  const Bytes clear = counting(10, 0x30);
  Bytes array = clear;
  int32_t n = 4;
  ASSERT_TRUE(kv::writeFi("b.kvb", array, n));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(array, clear);
  const Bytes stored = read_file("b.kvb");
  ASSERT_EQ(stored.size(), 10u);
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(stored[i], clear[i] ^ (i & kMask)) << i;
  for (int i = 5; i < 10; ++i) EXPECT_EQ(stored[i], clear[i]) << i;
}

TEST_F(KvbFileTest, WriteFiWritesNothingWhenThereIsNothingToScramble) {
  struct Case {
    const char* name;
    int32_t n;
    size_t size;
  } cases[] = {{"c.kvb", 0, 10}, {"c.kvb", -3, 10}, {"", 5, 10}, {"c.kvb", 10, 10}};
  for (const auto& c : cases) {
    const Bytes array = counting(c.size);
    int32_t n = c.n;
    EXPECT_FALSE(kv::writeFi(c.name, array, n)) << c.n;
    EXPECT_EQ(n, c.n);
    EXPECT_FALSE(file_exists("c.kvb")) << c.n;
  }
}

TEST_F(KvbFileTest, AShorterFileReplacesALongerOneWhole) {
  put_kvb("p.kvb", counting(2058));
  put_kvb("p.kvb", counting(1034, 9));
  EXPECT_EQ(read_file("p.kvb").size(), 1034u);
  Bytes buffer;
  ASSERT_TRUE(kv::readFi("p.kvb", buffer, 1034));
  EXPECT_EQ(filestest::slice(buffer, 0, 1034), counting(1034, 9));
}

TEST_F(KvbFileTest, AFailedWriteLeavesTheEarlierFileWhole) {
  const Bytes earlier = counting(100);
  put_kvb("keep.kvb", earlier);
  const Bytes before = read_file("keep.kvb");

  // The disk fills up in the middle of the new content.
  int32_t n = 199;
  kv::WriteFailure failure = kv::WriteFailure::None;
  bool written = true;
  with_file_size_limit(50,
                       [&] { written = kv::writeFi("keep.kvb", counting(200, 1), n, &failure); });
  EXPECT_FALSE(written);
  EXPECT_EQ(failure, kv::WriteFailure::CannotWrite);
  EXPECT_EQ(n, 199);
  EXPECT_EQ(read_file("keep.kvb"), before);
  // Nothing of the new content is left behind, under any name.
  EXPECT_EQ(QDir(dir_->path())
                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
            QStringList{QStringLiteral("keep.kvb")});

  // A folder that takes no new file: its name is taken by a file, which keeps its bytes
  // (also with root's rights, which pass every permission).
  write_file("plain", {1, 2, 3});
  n = 199;
  failure = kv::WriteFailure::None;
  EXPECT_FALSE(kv::writeFi("plain/keep.kvb", counting(200, 1), n, &failure));
  EXPECT_EQ(failure, kv::WriteFailure::CannotCreate);
  EXPECT_EQ(n, 199);
  EXPECT_EQ(read_file("plain"), (Bytes{1, 2, 3}));

  // A name that is a folder.
  ASSERT_TRUE(QDir(dir_->path()).mkdir("folder.kvb"));
  n = 9;
  EXPECT_FALSE(kv::writeFi("folder.kvb", counting(10), n, &failure));
  EXPECT_EQ(failure, kv::WriteFailure::NotAFile);
  EXPECT_TRUE(QFileInfo(QString::fromStdString(path("folder.kvb"))).isDir());
}

// A folder whose permissions take no new file (0555) may hold a file the user may write
// (0666): that file is written in place, and stays the file it was, with its owner and its
// mode; it holds the new content whole and nothing else, longer or shorter than the old one.
// A write in place that fails in the middle puts the old content back. A new file is
// refused there, and so are a write-protected file and a link, as everywhere. Nothing is left
// behind. With root's rights, which pass the folder's permissions, another user runs the
// program.
TEST_F(KvbFileTest, AFileInAFolderThatTakesNoNewFileIsWrittenInPlace) {
  const Bytes earlier = counting(100);
  const QString top = dir_->path();
  const QFileDevice::Permissions top_mode = QFileInfo(top).permissions();
  ASSERT_TRUE(QFile::setPermissions(top, top_mode | QFileDevice::ExeGroup | QFileDevice::ExeOther));
  ASSERT_TRUE(QDir(top).mkdir("locked"));
  put_kvb("locked/open.kvb", earlier);
  const Bytes before = read_file("locked/open.kvb");
  ASSERT_EQ(::chmod(path("locked/open.kvb").c_str(), 0666), 0);
  put_kvb("locked/guarded.kvb", earlier);
  ASSERT_EQ(::chmod(path("locked/guarded.kvb").c_str(), 0444), 0);
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  const QString target = kvtest::write_outside_file(outside, QStringLiteral("target"), "outside");
  ASSERT_TRUE(QFile::link(target, QString::fromStdString(path("locked/link.kvb"))));
  struct stat old {};
  ASSERT_EQ(::lstat(path("locked/open.kvb").c_str(), &old), 0);
  ASSERT_EQ(::chmod(path("locked").c_str(), 0555), 0);

  struct Outcome {
    bool written;
    kv::WriteFailure failure;
  };
  auto write = [](const char* name, const Bytes& content) {
    int32_t n = static_cast<int32_t>(content.size()) - 1;
    kv::WriteFailure failure = kv::WriteFailure::None;
    const bool written = kv::writeFi(name, content, n, &failure);
    return Outcome{written && n == 0, failure};
  };
  Outcome cut{}, in_place{}, shorter{}, new_file{}, guarded{}, link{};
  Bytes after_cut, after_in_place;
  auto act = [&] {
    // The disk fills up in the middle of the new content.
    with_file_size_limit(150, [&] { cut = write("locked/open.kvb", counting(200, 1)); });
    after_cut = read_file("locked/open.kvb");

    in_place = write("locked/open.kvb", counting(200, 2));
    after_in_place = read_file("locked/open.kvb");
    shorter = write("locked/open.kvb", counting(60, 6));
    new_file = write("locked/new.kvb", counting(200, 3));
    guarded = write("locked/guarded.kvb", counting(200, 4));
    link = write("locked/link.kvb", counting(200, 5));
  };
  if (geteuid() == 0)
    ASSERT_TRUE(kvtest::as_user(54322, 54322, {}, act));
  else
    act();

  EXPECT_FALSE(cut.written);
  EXPECT_EQ(cut.failure, kv::WriteFailure::CannotWrite);
  EXPECT_EQ(after_cut, before);
  EXPECT_TRUE(in_place.written);
  EXPECT_EQ(in_place.failure, kv::WriteFailure::None);
  EXPECT_EQ(after_in_place, stored(counting(200, 2)));
  EXPECT_TRUE(shorter.written);
  EXPECT_EQ(shorter.failure, kv::WriteFailure::None);
  EXPECT_EQ(read_file("locked/open.kvb"), stored(counting(60, 6)));
  struct stat now {};
  ASSERT_EQ(::lstat(path("locked/open.kvb").c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, old.st_ino);
  EXPECT_EQ(now.st_uid, old.st_uid);
  EXPECT_EQ(now.st_gid, old.st_gid);
  EXPECT_EQ(now.st_mode & 07777, mode_t{0666});
  EXPECT_FALSE(new_file.written);
  EXPECT_EQ(new_file.failure, kv::WriteFailure::CannotCreate);
  EXPECT_FALSE(guarded.written);
  EXPECT_EQ(guarded.failure, kv::WriteFailure::WriteProtected);
  EXPECT_EQ(read_file("locked/guarded.kvb"), before);
  EXPECT_FALSE(link.written);
  EXPECT_EQ(link.failure, kv::WriteFailure::NotAFile);
  QFile outside_file(target);
  ASSERT_TRUE(outside_file.open(QIODevice::ReadOnly));
  EXPECT_EQ(outside_file.readAll(), QByteArray("outside"));
  EXPECT_EQ(QDir(QString::fromStdString(path("locked")))
                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
            (QStringList{QStringLiteral("guarded.kvb"), QStringLiteral("link.kvb"),
                         QStringLiteral("open.kvb")}));
  ASSERT_EQ(::chmod(path("locked").c_str(), 0755), 0);
  ASSERT_TRUE(QFile::setPermissions(top, top_mode));
}

// A file its owner may not write is never replaced, whoever runs the program (root passes
// the system's own permission check): its bytes and its mode stay. Another owner's file
// that the user may not write is write-protected as well. A name too long for the file
// system is reported as such, not as a full disk, and leaves nothing behind.
TEST_F(KvbFileTest, WriteProtectedFilesAndRefusedNamesAreNotWritten) {
  const Bytes earlier = counting(100);
  for (const QFileDevice::Permissions mode :
       {QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther,  // 0444
        QFileDevice::Permissions(QFileDevice::ReadOwner)}) {                       // 0400
    SCOPED_TRACE(static_cast<int>(mode));
    put_kvb("kept.kvb", earlier);
    const Bytes before = read_file("kept.kvb");
    const QString file = QString::fromStdString(path("kept.kvb"));
    ASSERT_TRUE(QFile::setPermissions(file, mode));
    int32_t n = 199;
    kv::WriteFailure failure = kv::WriteFailure::None;
    EXPECT_FALSE(kv::writeFi("kept.kvb", counting(200, 1), n, &failure));
    EXPECT_EQ(failure, kv::WriteFailure::WriteProtected);
    EXPECT_EQ(n, 199);
    EXPECT_EQ(read_file("kept.kvb"), before);
    EXPECT_EQ(QFileInfo(file).permissions() & 0x7077, mode);  // owner, group, others
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(QFile::remove(file));
  }

  // A file of another owner that this user may not write, in a folder that takes new files:
  // it is write-protected for this user, not a folder that refuses the file. Only root can
  // give a file to another owner and then write as a third user.
  if (geteuid() == 0) {
    const QString folder = dir_->path();
    const QFileDevice::Permissions folder_mode = QFileInfo(folder).permissions();
    ASSERT_TRUE(
        QFile::setPermissions(folder, folder_mode | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    ASSERT_TRUE(QDir(folder).mkdir("shared"));
    ASSERT_EQ(::chmod(path("shared").c_str(), 0777), 0);
    put_kvb("shared/theirs.kvb", earlier);
    const Bytes before = read_file("shared/theirs.kvb");
    ASSERT_EQ(::chown(path("shared/theirs.kvb").c_str(), 54321, 54321), 0);
    ASSERT_EQ(::chmod(path("shared/theirs.kvb").c_str(), 0644), 0);
    int32_t n = 199;
    kv::WriteFailure failure = kv::WriteFailure::None;
    // The third user runs the program (real and effective user); root's rights come back
    // from the saved user.
    ASSERT_EQ(::setresuid(54322, 54322, 0), 0);
    const bool written = kv::writeFi("shared/theirs.kvb", counting(200, 1), n, &failure);
    ASSERT_EQ(::setresuid(0, 0, 0), 0);
    EXPECT_FALSE(written);
    EXPECT_EQ(failure, kv::WriteFailure::WriteProtected);
    EXPECT_EQ(n, 199);
    EXPECT_EQ(read_file("shared/theirs.kvb"), before);
    EXPECT_EQ(QDir(QString::fromStdString(path("shared"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("theirs.kvb")});
    ASSERT_TRUE(QDir(QString::fromStdString(path("shared"))).removeRecursively());

    // A folder with the sticky bit (1777, as /tmp) lets only a file's owner replace it, also
    // when the file's permissions let everyone write it: the folder refuses, not the file
    // nor the disk. The file keeps its bytes and nothing is left behind.
    ASSERT_TRUE(QDir(folder).mkdir("sticky"));
    ASSERT_EQ(::chmod(path("sticky").c_str(), 01777), 0);
    put_kvb("sticky/theirs.kvb", earlier);
    ASSERT_EQ(::chown(path("sticky/theirs.kvb").c_str(), 54321, 54321), 0);
    ASSERT_EQ(::chmod(path("sticky/theirs.kvb").c_str(), 0666), 0);
    n = 199;
    failure = kv::WriteFailure::None;
    bool replaced = true;
    ASSERT_TRUE(kvtest::as_user(54322, 54322, {}, [&] {
      replaced = kv::writeFi("sticky/theirs.kvb", counting(200, 1), n, &failure);
    }));
    EXPECT_FALSE(replaced);
    EXPECT_EQ(failure, kv::WriteFailure::NotReplaceable);
    EXPECT_EQ(n, 199);
    EXPECT_EQ(read_file("sticky/theirs.kvb"), before);
    EXPECT_EQ(QDir(QString::fromStdString(path("sticky"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("theirs.kvb")});
    ASSERT_TRUE(QDir(QString::fromStdString(path("sticky"))).removeRecursively());
    ASSERT_TRUE(QFile::setPermissions(folder, folder_mode));
  }

  // Names of up to 255 bytes, the most the file system takes: the longest name is written
  // and then replaced by a second save, as every name the program writes must be; a name
  // too long in itself is refused before anything is written. Nothing is left behind.
  struct NameCase {
    size_t length;
    kv::WriteFailure failure;
  };
  for (const NameCase c :
       {NameCase{300, kv::WriteFailure::NameRefused}, NameCase{256, kv::WriteFailure::NameRefused},
        NameCase{255, kv::WriteFailure::None}, NameCase{249, kv::WriteFailure::None},
        NameCase{248, kv::WriteFailure::None}}) {
    SCOPED_TRACE(c.length);
    const std::string name = std::string(c.length - 4, 'n') + ".kvb";
    const bool fits = c.failure == kv::WriteFailure::None;
    for (const uint8_t first : {uint8_t{1}, uint8_t{2}}) {
      int32_t n = 9;
      kv::WriteFailure failure = kv::WriteFailure::None;
      EXPECT_EQ(kv::writeFi(name, counting(10, first), n, &failure), fits);
      EXPECT_EQ(failure, c.failure);
      EXPECT_EQ(n, fits ? 0 : 9);
    }
    if (fits) {
      Bytes buffer;
      ASSERT_TRUE(kv::readFi(name, buffer, 10));
      EXPECT_EQ(filestest::slice(buffer, 0, 10), counting(10, 2));
    }
    const QStringList left =
        QDir(dir_->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    EXPECT_EQ(left, fits ? QStringList{QString::fromStdString(name)} : QStringList{});
    if (fits) {
      ASSERT_TRUE(QFile::remove(QString::fromStdString(path(name))));
    }
  }
}

// Run with root's rights, a save over another user's file leaves it that user's, with its
// group and its permissions, the set-group-ID and sticky bits among them: the new file would
// otherwise be root's, and root's own access would show in its permissions (a 0200 file
// would become root's 0600).
TEST_F(KvbFileTest, ReplacingAnotherUsersFileKeepsItsOwnerGroupAndPermissions) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  for (const mode_t mode : {mode_t{0200}, mode_t{0664}, mode_t{02664}, mode_t{01664}}) {
    SCOPED_TRACE(QString::number(mode, 8).toStdString());
    put_kvb("theirs.kvb", counting(100));
    ASSERT_EQ(::chown(path("theirs.kvb").c_str(), 54321, 54322), 0);
    ASSERT_EQ(::chmod(path("theirs.kvb").c_str(), mode), 0);
    int32_t n = 199;
    ASSERT_TRUE(kv::writeFi("theirs.kvb", counting(200, 1), n));
    EXPECT_EQ(read_file("theirs.kvb").size(), 200u);
    struct stat status {};
    ASSERT_EQ(::lstat(path("theirs.kvb").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 54321u);
    EXPECT_EQ(status.st_gid, 54322u);
    EXPECT_EQ(status.st_mode & 07777, mode);
  }
}

// A user without root's rights who replaces a file of a shared folder cannot give the new
// file away: it becomes that user's. It keeps the old file's group where the user belongs
// to it, with the set-group-ID bit, so the file's owner, of the same group, can save it
// again; otherwise it takes the user's own group, with the old file's mode all the same.
TEST_F(KvbFileTest, ASharedFileKeepsItsGroupForTheUserWhoReplacesIt) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can run the test as two other users";
  const QString folder = dir_->path();
  const QFileDevice::Permissions folder_mode = QFileInfo(folder).permissions();
  ASSERT_TRUE(
      QFile::setPermissions(folder, folder_mode | QFileDevice::ExeGroup | QFileDevice::ExeOther));
  ASSERT_TRUE(QDir(folder).mkdir("shared"));
  ASSERT_EQ(::chmod(path("shared").c_str(), 0777), 0);
  constexpr uid_t kOwner = 54321;
  constexpr uid_t kColleague = 54322;
  constexpr gid_t kTeam = 54330;  // the group both belong to
  struct status_of {
    uid_t user;
    gid_t group;
    mode_t mode;
  };
  auto status = [this](const char* name) {
    struct stat st {};
    EXPECT_EQ(::lstat(path(name).c_str(), &st), 0);
    return status_of{st.st_uid, st.st_gid, st.st_mode & 07777};
  };
  auto save_as = [&](uid_t user, gid_t group, const std::vector<gid_t>& groups, const char* name,
                     uint8_t first) {
    int32_t n = 99;
    kv::WriteFailure failure = kv::WriteFailure::None;
    bool written = false;
    EXPECT_TRUE(kvtest::as_user(user, group, groups, [&] {
      written = kv::writeFi(name, counting(100, first), n, &failure);
    }));
    EXPECT_EQ(failure, kv::WriteFailure::None);
    return written;
  };

  put_kvb("shared/team.kvb", counting(100));
  ASSERT_EQ(::chown(path("shared/team.kvb").c_str(), kOwner, kTeam), 0);
  ASSERT_EQ(::chmod(path("shared/team.kvb").c_str(), 02664), 0);
  ASSERT_TRUE(save_as(kColleague, kColleague, {kTeam}, "shared/team.kvb", 1));
  status_of after = status("shared/team.kvb");
  EXPECT_EQ(after.user, kColleague);
  EXPECT_EQ(after.group, kTeam);
  EXPECT_EQ(after.mode, mode_t{02664});
  // The owner saves again, through the group's write permission.
  ASSERT_TRUE(save_as(kOwner, kOwner, {kTeam}, "shared/team.kvb", 2));
  after = status("shared/team.kvb");
  EXPECT_EQ(after.user, kOwner);
  EXPECT_EQ(after.group, kTeam);
  EXPECT_EQ(after.mode, mode_t{02664});
  Bytes buffer;
  ASSERT_TRUE(kv::readFi("shared/team.kvb", buffer, 100));
  EXPECT_EQ(filestest::slice(buffer, 0, 100), counting(100, 2));

  // A user outside the file's group, who may write it through the others' permission.
  put_kvb("shared/open.kvb", counting(100));
  ASSERT_EQ(::chown(path("shared/open.kvb").c_str(), kOwner, kTeam), 0);
  ASSERT_EQ(::chmod(path("shared/open.kvb").c_str(), 02666), 0);
  ASSERT_TRUE(save_as(kColleague, kColleague, {}, "shared/open.kvb", 3));
  after = status("shared/open.kvb");
  EXPECT_EQ(after.user, kColleague);
  EXPECT_EQ(after.group, kColleague);
  EXPECT_EQ(after.mode, mode_t{02666});

  EXPECT_EQ(QDir(QString::fromStdString(path("shared"))).entryList(QDir::Files | QDir::Hidden),
            (QStringList{QStringLiteral("open.kvb"), QStringLiteral("team.kvb")}));
  ASSERT_TRUE(QDir(QString::fromStdString(path("shared"))).removeRecursively());
  ASSERT_TRUE(QFile::setPermissions(folder, folder_mode));
}

// A file system without a free inode takes no new file: the save says the file system is
// full, not that the folder is write-protected, also where it would replace a file, which
// keeps its bytes.
TEST_F(KvbFileTest, AFileSystemWithoutFreeInodesIsFull) {
  ASSERT_TRUE(QDir(dir_->path()).mkdir("full"));
  kvtest::InodeLimitedFileSystem full(QString::fromStdString(path("full")));
  if (!full.mounted()) GTEST_SKIP() << "the system does not let the test mount a file system";
  put_kvb("full/keep.kvb", counting(100));
  const Bytes before = read_file("full/keep.kvb");
  ASSERT_TRUE(full.fill());
  for (const char* name : {"full/new.kvb", "full/keep.kvb"}) {
    SCOPED_TRACE(name);
    int32_t n = 199;
    kv::WriteFailure failure = kv::WriteFailure::None;
    EXPECT_FALSE(kv::writeFi(name, counting(200, 1), n, &failure));
    EXPECT_EQ(failure, kv::WriteFailure::FileSystemFull);
    EXPECT_EQ(n, 199);
  }
  EXPECT_EQ(read_file("full/keep.kvb"), before);
  EXPECT_FALSE(file_exists("full/new.kvb"));
}

TEST_F(KvbFileTest, ANameThatIsALinkIsNeverWrittenThrough) {
  // A file outside the working folder, and links to it, to a missing file and to a folder.
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  const QByteArray content("the bytes of a file outside the working folder");
  const QString target = kvtest::write_outside_file(outside, QStringLiteral("target"), content);
  ASSERT_FALSE(target.isEmpty());
  const QString missing = outside.filePath(QStringLiteral("missing"));
  for (const auto& [name, link_target] :
       {std::pair{"15123.kvb", target}, std::pair{"gone.kvb", missing},
        std::pair{"away.kvb", outside.path()}}) {
    const QString link = QString::fromStdString(path(name));
    ASSERT_TRUE(QFile::link(link_target, link)) << name;
    int32_t n = 9;
    kv::WriteFailure failure = kv::WriteFailure::None;
    EXPECT_FALSE(kv::writeFi(name, counting(10), n, &failure)) << name;
    EXPECT_EQ(failure, kv::WriteFailure::NotAFile) << name;
    EXPECT_EQ(n, 9) << name;
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(link_target).absoluteFilePath()) << name;
  }
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), content);
  EXPECT_FALSE(QFile::exists(missing));
  EXPECT_EQ(QDir(outside.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList{QStringLiteral("target")});
}

TEST_F(KvbFileTest, ReadingWholeFilesFailsForMissingFilesAndFolders) {
  put_kvb("a.kvb", counting(20));
  const auto file = kv::read_kvb_file("a.kvb", 20);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->length, 20);
  EXPECT_EQ(file->at(19), counting(20)[19]);
  EXPECT_FALSE(file->at(20));  // the buffer's extra element is no byte of the file
  EXPECT_FALSE(file->at(-1));

  ASSERT_TRUE(QDir(dir_->path()).mkdir("dir.kvb"));
  write_file("empty.kvb", {});
  for (const char* name : {"missing.kvb", "dir.kvb", "empty.kvb", ""})
    EXPECT_FALSE(kv::read_kvb_file(name, 100)) << name;
  EXPECT_FALSE(kv::read_kvb_file("a.kvb", 19));  // longer than its kind
}

TEST(FileNames, OnlyExpectedFormsNameAFile) {
  struct Case {
    std::string text;
    bool version_ok;
    bool serial_ok;
  } cases[] = {
      {"v1-02j-27", true, false},
      {"v1-02a-08", true, false},
      {"v1-02J-27", false, false},
      {"v1-03a-01", false, false},
      {"v1-02j-2", false, false},
      {"v1-02j-270", false, false},
      {"../v1-02j-27", false, false},
      {"v1-02j/27", false, false},
      {"", false, false},
      {"15123", false, true},
      {"00000", false, true},
      {"1512", false, false},
      {"151234", false, false},
      {"1512a", false, false},
      {"../15", false, false},
      {"1512 ", false, false},
      {std::string("151\0"
                   "2",
                   5),
       false, false},
  };
  for (const auto& c : cases) {
    const auto code = kv::code_file_name(c.text);
    const auto backup = kv::backup_file_name(c.text);
    EXPECT_EQ(code.has_value(), c.version_ok) << c.text;
    EXPECT_EQ(backup.has_value(), c.serial_ok) << c.text;
    EXPECT_EQ(code.value_or(c.text + ".kvb"), c.text + ".kvb");
    EXPECT_EQ(backup.value_or(c.text + ".kvb"), c.text + ".kvb");
  }
}

}  // namespace
