// The channel table on real files in a temporary directory, and on a scripted
// console for the keyboard and the screen.

#include "tarnek/channels/channel_table.hpp"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "support/fake_console.hpp"
#include "support/memory_records.hpp"
#include "support/ordinary_user.hpp"
#include "support/process_run.hpp"
#include "tarnek/run_time/run_ended.hpp"

namespace tarnek {
namespace {

namespace fs = std::filesystem;
using testing::FakeConsole;
using testing::read_file;
using testing::RecordingFaults;
using testing::TempDir;
using testing::write_file;

// Turns a fault into one line of text, so that lists of faults compare and print readably and can
// also pass through the pipe from a child process.
std::string describe(const Fault& f) {
    return std::to_string(class_number(f.fault_class)) + "/" + std::to_string(f.subclass) + " errno " +
           std::to_string(f.os_error) + " [" + f.file_name + "]";
}

// Expected texts go through the same Fault constructors and formatter as the recorded ones, so the
// tests need not spell out class numbers. This form is for faults without an operating system
// error.
std::string fault_text(FileProgrammingFault subclass, const std::string& name = {}) {
    return describe(Fault(subclass, name));
}

std::string fault_text(OsFileFault subclass, int os_error, const std::string& name = {}) {
    return describe(Fault(subclass, os_error, name));
}

// Gives each test its own directory, console, fault recorder and table. The recorder's default
// lets an operation go on after a fault, so a test can look at the returned status as well as the
// recorded faults.
class ChannelTableTest : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return (dir.path() / name).string(); }

    std::vector<std::string> faults_seen() const {
        std::vector<std::string> seen;
        for (const auto& f : faults.faults) seen.push_back(describe(f));
        return seen;
    }

    // Every record of `unit` up to the end of the file.
    std::vector<std::string> read_all(int unit) {
        std::vector<std::string> records;
        std::string_view record;
        InputStatus status;
        while ((status = table.next_input_record(unit, record)) == InputStatus::record) {
            // The record is copied at once because a string_view does not own its characters.
            records.emplace_back(record);
        }
        EXPECT_EQ(status, InputStatus::end_of_file);
        // A second request checks in each test using this helper that the end of the file is
        // lasting.
        EXPECT_EQ(table.next_input_record(unit, record), InputStatus::end_of_file);
        return records;
    }

    // Members are destroyed in reverse order, so the table goes before the console and recorder it
    // was given, and the directory is removed last.
    TempDir dir;
    FakeConsole console;
    RecordingFaults faults;
    ChannelTable table{console, faults};
};

// Opening alone must leave old data in place. The file is read back before the close to show that
// the first record has already replaced it.
TEST_F(ChannelTableTest, AnOldFileIsEmptiedOnlyWhenItsFirstRecordIsWritten) {
    write_file(file("output.txt"), "old contents\r\n");
    table.open_channel(8, file("output.txt"));
    EXPECT_EQ(read_file(file("output.txt")), "old contents\r\n");

    table.put_output_record(8, " first");
    EXPECT_EQ(read_file(file("output.txt")), " first\r\n") << "written at once, not held back";
    // An empty record still gets its control column: it is written as one blank followed by CR LF.
    table.put_output_record(8, "");
    table.put_output_record(8, "0third");
    table.close_channel(8);
    EXPECT_EQ(read_file(file("output.txt")), " first\r\n \r\n0third\r\n");
    EXPECT_TRUE(faults.faults.empty());
}

// Both ways of closing, one channel or all of them, are tried, since neither may empty a file that
// got no record.
TEST_F(ChannelTableTest, AnOldFileThatGetsNoRecordKeepsItsContents) {
    write_file(file("resids.dat"), "earlier run\r\n");
    table.open_channel(2, file("resids.dat"));
    table.close_channel(2);
    table.open_channel(2, file("resids.dat"));
    table.close_all();
    EXPECT_EQ(read_file(file("resids.dat")), "earlier run\r\n");
}

// A file made by the open is told apart from an existing empty one: reading it raises a fault
// instead of giving the end of the file. The failed read does not change that, so the second
// attempt raises the same fault.
TEST_F(ChannelTableTest, AMissingFileIsCreatedEmptyAtTheOpenAndReadingItIsAFault) {
    table.open_channel(7, file("ch4mm.dat"));
    ASSERT_TRUE(fs::exists(file("ch4mm.dat")));
    EXPECT_EQ(fs::file_size(file("ch4mm.dat")), 0u);

    std::string_view record;
    EXPECT_EQ(table.next_input_record(7, record), InputStatus::abandoned);
    EXPECT_EQ(table.next_input_record(7, record), InputStatus::abandoned) << "the same fault again";
    EXPECT_EQ(faults_seen(),
              (std::vector<std::string>{fault_text(FileProgrammingFault::read_of_created_file, file("ch4mm.dat")),
                                        fault_text(FileProgrammingFault::read_of_created_file, file("ch4mm.dat"))}));
    table.close_all();
    EXPECT_EQ(read_file(file("ch4mm.dat")), "");
}

// The counterpart for writing: a newly created file takes a record without any fault.
TEST_F(ChannelTableTest, AFileCreatedByTheOpenTakesItsFirstWrite) {
    table.open_channel(4, file("logfile.txt"));
    table.put_output_record(4, " banner");
    table.close_all();
    EXPECT_EQ(read_file(file("logfile.txt")), " banner\r\n");
    EXPECT_TRUE(faults.faults.empty());
}

TEST_F(ChannelTableTest, OpeningTheSameNameInAnyCaseDoesNothingAndAnotherNameClosesTheFirst) {
    table.open_channel(4, file("log.txt"));
    table.put_output_record(4, " one");
    // The name differs only in case, so the channel stays on its first file. Had it been reopened,
    // the next record would have replaced " one" instead of following it.
    table.open_channel(4, file("LOG.TXT"));
    table.put_output_record(4, " two");
    EXPECT_FALSE(fs::exists(file("LOG.TXT")));
    EXPECT_EQ(table.file_name(4), file("log.txt"));

    // No close comes first: opening another name has to finish the old file, which keeps both of
    // its records.
    table.open_channel(4, file("other.txt"));
    table.put_output_record(4, " three");
    table.close_all();
    EXPECT_EQ(read_file(file("log.txt")), " one\r\n two\r\n");
    EXPECT_EQ(read_file(file("other.txt")), " three\r\n");
}

TEST_F(ChannelTableTest, ReadsTheLinesOfAFileFromItsBeginning) {
    // Mixes the line ends CR LF, LF and CR, and leaves the last line without one. CR LF counts as
    // a single end, so the doubled pair gives exactly one empty record.
    write_file(file("ch4mm.dat"), "0.5 1.2 12\r\n\r\n.5,3,13\n7 8 14\r9 9 9");
    table.open_channel(7, file("ch4mm.dat"));
    EXPECT_EQ(read_all(7), (std::vector<std::string>{"0.5 1.2 12", "", ".5,3,13", "7 8 14", "9 9 9"}));
    table.close_channel(7);
    // Reading must leave the bytes as they were, mixed line ends included.
    EXPECT_EQ(read_file(file("ch4mm.dat")), "0.5 1.2 12\r\n\r\n.5,3,13\n7 8 14\r9 9 9");
    EXPECT_TRUE(faults.faults.empty());
}

// Tests both sides of the limit: 253 characters pass without a fault, while 254 lose the last one
// and raise a single fault. The next record is "3", so the cut-off character is skipped and does
// not come back as a record of its own.
TEST_F(ChannelTableTest, ALineLongerThan253CharactersIsAFaultAndKeepsItsFirst253) {
    const std::string just_fits(253, '1');
    write_file(file("ch4mm.dat"), just_fits + "\r\n" + std::string(254, '2') + "\r\n3\r\n");
    table.open_channel(7, file("ch4mm.dat"));
    EXPECT_EQ(read_all(7), (std::vector<std::string>{just_fits, std::string(253, '2'), "3"}));
    EXPECT_EQ(faults_seen(),
              (std::vector<std::string>{fault_text(FileProgrammingFault::line_too_long, file("ch4mm.dat"))}));
}

TEST_F(ChannelTableTest, TheKeyboardDeliversLinesUntilItsEndWhichStays) {
    // The empty chunk is the end of input. "0.05" waits behind it and the console would deliver it
    // on another read, so the table itself has to remember the end and not ask again.
    console.stdin_reads = {"0.15\n", std::string(300, '7') + "\n", "", "0.05\n"};
    EXPECT_EQ(read_all(keyboard_channel), (std::vector<std::string>{"0.15", std::string(253, '7')}));
    EXPECT_EQ(faults_seen(), (std::vector<std::string>{fault_text(FileProgrammingFault::line_too_long)}))
        << "no file name";
}

// The calls come in the order of the expected faults. 256, -1, 300 and -5 are out of range; then
// come channel 3, never opened, a read from the screen, channel 9, never opened, and a write to
// the keyboard, which are in range but unusable.
TEST_F(ChannelTableTest, ChannelNumbersThatCannotBeUsedAreFaults) {
    std::string_view record;
    EXPECT_EQ(table.next_input_record(256, record), InputStatus::abandoned);
    EXPECT_EQ(table.next_input_record(-1, record), InputStatus::abandoned);
    table.put_output_record(300, " x");
    table.open_channel(-5, file("x"));
    EXPECT_EQ(table.next_input_record(3, record), InputStatus::abandoned);
    EXPECT_EQ(table.next_input_record(screen_channel, record), InputStatus::abandoned);
    table.put_output_record(9, " x");
    table.put_output_record(keyboard_channel, " x");
    const std::string range = fault_text(FileProgrammingFault::unit_out_of_range);
    const std::string unusable = fault_text(FileProgrammingFault::unit_not_usable);
    EXPECT_EQ(faults_seen(),
              (std::vector<std::string>{range, range, range, range, unusable, unusable, unusable, unusable}));
    EXPECT_EQ(console.out, "");
    EXPECT_FALSE(fs::exists(file("x")));
    // Asking for the name of an impossible channel yields an empty name.
    EXPECT_EQ(table.file_name(999), "");
}

// The second close is harmless; the only fault comes from the write that follows.
TEST_F(ChannelTableTest, AClosedChannelCanNoLongerBeUsed) {
    table.open_channel(4, file("log.txt"));
    table.close_channel(4);
    table.close_channel(4);
    table.put_output_record(4, " late");
    EXPECT_EQ(faults_seen(), (std::vector<std::string>{fault_text(FileProgrammingFault::unit_not_usable)}));
}

// A record as handed to the table and the exact bytes the terminal should receive for it.
struct ScreenCase {
    std::string record;
    std::string shown;
};

TEST_F(ChannelTableTest, OnATerminalTheFirstCharacterOfARecordIsLineControl) {
    console.stdout_terminal = true;
    // The first character is consumed and chooses what precedes the text: a blank starts a new
    // line, 0 adds a further line feed, 1 a form feed, + only returns to the start of the line,
    // and & continues in place. Another character, here x, acts like a blank, as does an empty
    // record.
    const std::vector<ScreenCase> cases = {
        {" text", "\r\ntext"}, {"0text", "\r\n\ntext"}, {"1text", "\r\n\ftext"},
        {"+text", "\rtext"},   {"&text", "text"},       {"xtext", "\r\ntext"},
        {"", "\r\n"},          {" ", "\r\n"},
    };
    for (const auto& c : cases) {
        console.out.clear();
        table.put_output_record(screen_channel, c.record);
        EXPECT_EQ(console.out, c.shown) << "record \"" << c.record << "\"";
    }
    // Line ends come before the text on a terminal, so the last line is still open until closing
    // adds CR LF.
    console.out.clear();
    table.close_all();
    EXPECT_EQ(console.out, "\r\n") << "the last line is ended";
}

// Without a terminal the control character is kept as data and CR LF follows the text, so closing
// has nothing to add.
TEST_F(ChannelTableTest, RedirectedStandardOutputGetsWholeRecordsWithCrLf) {
    table.put_output_record(screen_channel, "0text");
    table.put_output_record(screen_channel, "");
    table.close_all();
    EXPECT_EQ(console.out, "0text\r\n \r\n");
}

// The final CR LF depends on something having been shown; an unused terminal stays untouched.
TEST_F(ChannelTableTest, ATerminalScreenWithNothingWrittenGetsNothingAtTheEnd) {
    console.stdout_terminal = true;
    table.close_all();
    EXPECT_EQ(console.out, "");
}

TEST_F(ChannelTableTest, AFailedWriteToStandardOutputIsAnOperatingSystemFault) {
    // The fake console puts this value into errno, and the fault must carry it. No file name is
    // expected, as standard output has none.
    console.stdout_error = ENOSPC;
    table.put_output_record(screen_channel, " text");
    EXPECT_EQ(faults_seen(), (std::vector<std::string>{fault_text(OsFileFault::record_incomplete, ENOSPC)}));
}

TEST_F(ChannelTableTest, AFullDeviceBehindAnOutputFileNameIsAFaultForEveryRecord) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this host";
    // Writes to /dev/full fail with ENOSPC although opening it works, which gives a full disk
    // without filling one. The fault names the link the channel was opened with, not the device
    // behind it.
    fs::create_symlink("/dev/full", file("output.txt"));
    table.open_channel(8, file("output.txt"));
    table.put_output_record(8, " one");
    table.put_output_record(8, " two");
    const std::string full = fault_text(OsFileFault::record_incomplete, ENOSPC, file("output.txt"));
    // Two equal faults show that the first failure does not silence the next record.
    EXPECT_EQ(faults_seen(), (std::vector<std::string>{full, full}));
}

TEST_F(ChannelTableTest, AMissingFileWhoseNameCannotBeExaminedIsAFault) {
    // A regular file stands where a directory is needed, so the lookup fails with ENOTDIR rather
    // than with a plain "does not exist". This works for root too, so no child process is needed.
    write_file(file("plain"), "");
    table.open_channel(7, file("plain/ch4mm.dat"));
    std::string_view record;
    EXPECT_EQ(table.next_input_record(7, record), InputStatus::abandoned);
    // The open and the read each raise their own fault: the channel stays connected after the
    // first, and the read makes a fresh attempt.
    EXPECT_EQ(faults_seen(), (std::vector<std::string>{
                                 fault_text(OsFileFault::cannot_examine_missing, ENOTDIR, file("plain/ch4mm.dat")),
                                 fault_text(OsFileFault::cannot_open_for_reading, ENOTDIR, file("plain/ch4mm.dat"))}));
}

// The open raises nothing for a directory; the fault appears only when a record is asked for.
TEST_F(ChannelTableTest, ADirectoryCannotBeReadAsAFile) {
    fs::create_directory(file("ch4mm.dat"));
    table.open_channel(7, file("ch4mm.dat"));
    std::string_view record;
    EXPECT_EQ(table.next_input_record(7, record), InputStatus::abandoned);
    EXPECT_EQ(faults_seen(),
              (std::vector<std::string>{fault_text(OsFileFault::cannot_open_for_reading, EISDIR, file("ch4mm.dat"))}));
}

// Permissions do not stop the superuser, so these checks run in a child
// process as an ordinary user; what the child finds comes back as lines.
class PermissionTest : public ChannelTableTest {
protected:
    // The body works on the child's copy of the table and recorder, so the parent's own fault list
    // stays empty and only the returned lines may be checked.
    testing::OrdinaryUserRun as_ordinary_user(const std::function<std::vector<std::string>()>& body) {
        return testing::run_as_ordinary_user(dir.path(), body);
    }
};

// Gives a status a name that can travel through the pipe as text. The switch has no default, so a
// compiler can warn when an enumerator is not handled.
std::string status_name(InputStatus status) {
    switch (status) {
        case InputStatus::record:
            return "record";
        case InputStatus::end_of_file:
            return "end of file";
        case InputStatus::abandoned:
            return "abandoned";
    }
    return "?";
}

TEST_F(PermissionTest, AFileThatCannotBeCreatedIsAFaultAtTheOpenAndAtEachWrite) {
    const std::string locked = file("locked");
    const std::string name = locked + "/logfile.txt";
    const testing::OrdinaryUserRun run = as_ordinary_user([&] {
        fs::create_directory(locked);
        // Read and search rights without write let the table find out that the file is missing but
        // not create it.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        table.open_channel(4, name);
        table.put_output_record(4, " one");
        table.put_output_record(4, " two");
        fs::permissions(locked, fs::perms::owner_all);
        std::vector<std::string> found = faults_seen();
        // The name is asked for after all three failures, to show that they did not disconnect the
        // channel.
        found.push_back("connected to " + std::string(table.file_name(4)));
        return found;
    });
    // This test comes before the one on completion, because a child that could not change its
    // identity has not completed either.
    if (run.no_ordinary_user) GTEST_SKIP() << "no ordinary user to run as";
    ASSERT_TRUE(run.completed);
    // The open reports one kind of fault and each write another, so every record makes a new
    // attempt to create the file.
    EXPECT_EQ(run.lines, (std::vector<std::string>{fault_text(OsFileFault::cannot_create_missing, EACCES, name),
                                                   fault_text(OsFileFault::cannot_create_for_writing, EACCES, name),
                                                   fault_text(OsFileFault::cannot_create_for_writing, EACCES, name),
                                                   "connected to " + name}))
        << "the channel stays connected";
}

TEST_F(PermissionTest, AnExistingFileThatCannotBeReadIsAFault) {
    const std::string data = file("ch4mm.dat");
    const testing::OrdinaryUserRun run = as_ordinary_user([&] {
        write_file(data, "1 2 12\r\n");
        // With write permission alone the open passes without a fault; the refusal comes at the
        // first read.
        fs::permissions(data, fs::perms::owner_write);
        table.open_channel(7, data);
        std::string_view record;
        std::vector<std::string> found{status_name(table.next_input_record(7, record))};
        // Permission is granted while the channel stays open, so the second read must succeed
        // without a new open and start at the first line.
        fs::permissions(data, fs::perms::owner_read | fs::perms::owner_write);
        const InputStatus again = table.next_input_record(7, record);
        found.push_back(status_name(again) + " " + std::string(record));
        for (const std::string& fault : faults_seen()) found.push_back(fault);
        return found;
    });
    if (run.no_ordinary_user) GTEST_SKIP() << "no ordinary user to run as";
    ASSERT_TRUE(run.completed);
    // A later read tries again.
    EXPECT_EQ(run.lines, (std::vector<std::string>{"abandoned", "record 1 2 12",
                                                   fault_text(OsFileFault::cannot_open_for_reading, EACCES, data)}));
}

TEST_F(PermissionTest, AnExistingFileThatCannotBeWrittenIsAFaultAndKeepsItsContents) {
    const std::string output = file("output.txt");
    const testing::OrdinaryUserRun run = as_ordinary_user([&] {
        write_file(output, "kept\r\n");
        // The file stays readable so that the child can compare its contents after the failed
        // write.
        fs::permissions(output, fs::perms::owner_read);
        table.open_channel(8, output);
        table.put_output_record(8, " lost");
        std::vector<std::string> found = faults_seen();
        found.push_back(read_file(output) == "kept\r\n" ? "contents kept" : "contents changed");
        return found;
    });
    if (run.no_ordinary_user) GTEST_SKIP() << "no ordinary user to run as";
    ASSERT_TRUE(run.completed);
    // The single fault comes from the write, since opening a read-only file raises none.
    EXPECT_EQ(run.lines, (std::vector<std::string>{fault_text(OsFileFault::cannot_create_for_writing, EACCES, output),
                                                   "contents kept"}));
}

TEST_F(ChannelTableTest, AFaultThatEndsTheRunLeavesTheTableUsableForClosing) {
    // The recorder now throws RunEnded out of the middle of the read, so the exception passes
    // through the table. Closing afterwards must still work, and the file created by the open
    // remains.
    faults.continue_run = false;
    table.open_channel(7, file("ch4mm.dat"));
    std::string_view record;
    EXPECT_THROW(table.next_input_record(7, record), RunEnded);
    table.close_all();
    EXPECT_TRUE(fs::exists(file("ch4mm.dat")));
}

}  // namespace
}  // namespace tarnek
