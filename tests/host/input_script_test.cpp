// The desktop host's scripted input and command line: what is accepted, that a mistake is refused
// with its line named, and that only a regular file of a bounded size is read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "HostOptions.h"
#include "InputScript.h"
#include "support/TempDir.h"

namespace {

using host::InputEvent;
using host::InputKind;
using testing_support::TempDir;
using testing_support::writeFile;

// One accepted line with the event it must give. Lines without coordinates expect x and y to be 0,
// so the same checks serve every kind of event.
struct GoodLine {
    std::string line;
    unsigned frame;
    InputKind kind;
    float x, y;
    // GoogleTest finds this operator through the argument's type and prints the script text when a
    // case fails; without it the message would show the raw bytes of the struct.
    friend std::ostream& operator<<(std::ostream& out, const GoodLine& c) {
        return out << '"' << c.line << '"';
    }
};

class InputScriptGoodLine : public testing::TestWithParam<GoodLine> {};

TEST_P(InputScriptGoodLine, GivesOneEvent) {
    const GoodLine& c = GetParam();
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(host::parseInputScript(c.line, events, error)) << error;
    // Fatal on a mismatch, because the checks below index events[0], which does not exist in an
    // empty vector.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].frame, c.frame);
    EXPECT_EQ(events[0].kind, c.kind);
    EXPECT_FLOAT_EQ(events[0].point.x, c.x);
    EXPECT_FLOAT_EQ(events[0].point.y, c.y);
    EXPECT_EQ(events[0].line, 1);
}

// Beyond the plain forms, the rows fix that coordinates may be negative or fractional, that blanks
// and tabs around the fields do not matter, that a # after the fields starts a comment, and that a
// carriage return left by a CRLF file is ignored. Frame 4000000000 is above the signed 32-bit
// maximum of 2147483647, so a parser that went through int would fail here.
INSTANTIATE_TEST_SUITE_P(
    Script, InputScriptGoodLine,
    testing::Values(GoodLine{"0 down 640 150", 0, InputKind::Down, 640, 150},
                    GoodLine{"12 move 10.5 -3", 12, InputKind::Move, 10.5f, -3},
                    GoodLine{"13 up 0 720", 13, InputKind::Up, 0, 720},
                    GoodLine{"  7\tback  ", 7, InputKind::Back, 0, 0},
                    GoodLine{"8 background # the home key", 8, InputKind::Background, 0, 0},
                    GoodLine{"4000000000 foreground\r", 4000000000u, InputKind::Foreground, 0, 0}));

struct BadLine {
    std::string line;
    std::string reason;  // a part of the message
    friend std::ostream& operator<<(std::ostream& out, const BadLine& c) {
        return out << '"' << c.line << '"';
    }
};

class InputScriptBadLine : public testing::TestWithParam<BadLine> {};

// The bad line comes third, after a comment and a good line, so the number must be counted.
TEST_P(InputScriptBadLine, IsRefusedNamingItsLine) {
    const BadLine& c = GetParam();
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_FALSE(host::parseInputScript("# tap\n1 down 5 5\n" + c.line + "\n9 up 5 5\n", events, error));
    // rfind with position 0 can match only at the very start, so this tests for a prefix without
    // searching the whole message.
    EXPECT_EQ(error.rfind("3: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(events.empty());
}

// A negative frame must be refused and not wrap to a huge unsigned one, event names are
// case-sensitive, and "nan" is refused although the usual C number parsers read it as a float. A
// missing coordinate and a surplus one have messages of their own.
INSTANTIATE_TEST_SUITE_P(
    Script, InputScriptBadLine,
    testing::Values(BadLine{"down 5 5", "'down' is not a frame number"},
                    BadLine{"-1 down 5 5", "'-1' is not a frame number"},
                    BadLine{"1.5 back", "'1.5' is not a frame number"}, BadLine{"3", "an event must follow"},
                    BadLine{"3 tap 5 5", "unknown event 'tap'"},
                    BadLine{"3 DOWN 5 5", "unknown event 'DOWN'"},
                    BadLine{"3 down 5", "'down' needs X and Y"},
                    BadLine{"3 up 5 5 5", "too many fields ('up' takes X and Y only)"},
                    BadLine{"3 move five 5", "is not a point"}, BadLine{"3 move 5 nan", "is not a point"},
                    BadLine{"3 back 1 2", "too many fields ('back' takes no coordinates)"}));

TEST(InputScript, OrdersByFrameKeepingTheFileOrderWithinAFrame) {
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(host::parseInputScript("5 up 1 1\n\n2 down 1 1\n5 back\n2 move 2 2\n", events, error))
        << error;
    std::vector<int> lines;
    for (const InputEvent& e : events) lines.push_back(e.line);
    EXPECT_EQ(lines, (std::vector<int>{3, 5, 1, 4}));
}

TEST(InputScript, AMissingFileIsAnError) {
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_FALSE(host::loadInputScript("/nonexistent/input.txt", events, error));
    EXPECT_NE(error.find("/nonexistent/input.txt"), std::string::npos);
}

// What one load gave. The flag finished stays false until the load has returned, which tells a
// load that ran out of time from one that was refused.
struct LoadOutcome {
    bool finished = false;
    bool ok = false;
    std::string error;
    std::size_t events = 0;
};

// Loads on a thread of its own, so that a load which blocks (in the open of a pipe without a
// writer) fails the test instead of hanging it.
LoadOutcome loadWithin(const std::string& path, std::chrono::seconds bound) {
    // Owned jointly by the caller and the loading thread. After a timeout the caller returns while
    // the thread may still be blocked, so the mutex, the condition and the outcome must not live
    // on the caller's stack.
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        LoadOutcome outcome;
    };
    auto shared = std::make_shared<Shared>();
    // Captures by value for the same reason: a reference to path could dangle once the caller has
    // gone. The thread is detached because a join would wait for the very load that may never
    // return.
    std::thread([shared, path] {
        std::vector<InputEvent> events;
        std::string error;
        // Runs before the mutex is taken. The waiter needs the mutex to come back from its timed
        // wait, so holding it during a blocked load would defeat the time limit.
        const bool ok = host::loadInputScript(path, events, error);
        std::lock_guard lock(shared->mutex);
        shared->outcome = {true, ok, error, events.size()};
        shared->done.notify_all();
    }).detach();
    std::unique_lock lock(shared->mutex);
    // The predicate covers a load that finishes before the wait begins, whose notification nobody
    // hears, as well as spurious wake-ups.
    shared->done.wait_for(lock, bound, [&] { return shared->outcome.finished; });
    // The copy is made while the lock is still held, so a load that ends just after the timeout
    // cannot write to the outcome at the same time.
    return shared->outcome;
}

// A file name that must be refused. The path comes from a function because the temporary folder
// exists only once the test is running.
struct RefusedScript {
    const char* what;
    /// Makes the script in the folder; its path.
    std::function<std::string(const TempDir&)> make;
    std::string reason;  // a part of the message
    friend std::ostream& operator<<(std::ostream& out, const RefusedScript& c) { return out << c.what; }
};

std::string scriptFile(const TempDir& dir, const std::string& text) {
    writeFile(dir.file("input.txt"), text);
    return dir.file("input.txt");
}

// 1048576 characters, well under the 4 MiB limit, so the file passes the size check and the parser
// itself has to deal with the token.
const std::string kHugeToken(1 << 20, 'x');

class InputScriptFile : public testing::TestWithParam<RefusedScript> {};

// Whatever stands at the name, the load returns at once, refuses it saying why, and keeps the
// message short.
TEST_P(InputScriptFile, IsRefusedAtOnceSayingWhy) {
    const RefusedScript& c = GetParam();
    TempDir dir;
    const std::string path = c.make(dir);
    const LoadOutcome outcome = loadWithin(path, std::chrono::seconds(10));
    // Stops here after a timeout, since the outcome then holds only its default values and the
    // checks below would say nothing about the load.
    ASSERT_TRUE(outcome.finished) << "the load did not return";
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.events, 0u);
    EXPECT_NE(outcome.error.find(path), std::string::npos) << outcome.error;
    EXPECT_NE(outcome.error.find(c.reason), std::string::npos) << outcome.error;
    // Allows 120 characters besides the path, so a message that quoted the whole huge token would
    // fail. The failure text is itself cut to 300 characters to keep the test log readable.
    EXPECT_LT(outcome.error.size(), path.size() + 120) << outcome.error.substr(0, 300);
}

// The reasons for faulty contents expect the path, a colon and the line number, as in
// "input.txt:2:", while a file refused as a whole has no line number. A huge token is quoted by
// its first 32 characters followed by dots.
INSTANTIATE_TEST_SUITE_P(
    Script, InputScriptFile,
    testing::Values(
        RefusedScript{"endless device", [](const TempDir&) { return std::string("/dev/zero"); },
                      "'/dev/zero': not a regular file"},
        RefusedScript{"pipe without a writer",
                      [](const TempDir& dir) {
                          const std::string fifo = dir.file("fifo");
                          // EXPECT and not ASSERT: a fatal assertion returns without a value,
                          // which does not compile in a lambda that returns a string.
                          EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
                          return fifo;
                      },
                      "fifo': not a regular file"},
        RefusedScript{"folder", [](const TempDir& dir) { return dir.path(); }, "': not a regular file"},
        RefusedScript{"over the size limit",
                      [](const TempDir& dir) {
                          // The event line takes 7 bytes, so the file is 7 bytes over the limit.
                          // The rest is only blanks, which leaves the size as the reason to refuse
                          // it.
                          return scriptFile(dir, "0 back\n" + std::string(host::kMaxInputScriptBytes, ' '));
                      },
                      "': larger than 4 MiB"},
        RefusedScript{"too many fields",
                      [](const TempDir& dir) { return scriptFile(dir, "1 down 5 5\n2 move 5 5 5\n"); },
                      "input.txt:2: too many fields"},
        RefusedScript{
            "huge token",
            [](const TempDir& dir) { return scriptFile(dir, "1 down 5 5\n2 " + kHugeToken + " 5 5\n"); },
            "input.txt:2: unknown event '" + kHugeToken.substr(0, 32) + "...'"}));

// A command line without the program name, which the test puts in front. The errorPart is looked
// at only when ok is false.
struct OptionsCase {
    std::vector<const char*> args;
    bool ok;
    std::string errorPart;
    friend std::ostream& operator<<(std::ostream& out, const OptionsCase& c) {
        out << "dovrakel";
        // Each argument is quoted so that an empty one, as in the screenshot case, remains
        // visible.
        for (const char* a : c.args) out << " '" << a << "'";
        return out;
    }
};

// The plain tests below reuse this name only as a suite name. The parameterized ones are
// registered as Options/HostCommandLine, so the two do not clash.
class HostCommandLine : public testing::TestWithParam<OptionsCase> {};

TEST_P(HostCommandLine, AcceptsOrRefuses) {
    const OptionsCase& c = GetParam();
    // Unlike the argv that main receives, this one has no null pointer after the last argument, so
    // the count is what bounds the parser.
    std::vector<const char*> argv{"dovrakel"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    host::HostOptions options;
    std::string error;
    EXPECT_EQ(host::parseHostOptions(static_cast<int>(argv.size()), argv.data(), options, error), c.ok)
        << error;
    if (!c.ok) {
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

// 4294967296 is 2 to the power of 32, one more than a 32-bit unsigned number holds, and must be
// refused instead of wrapping to 0, which is a valid frame count. The twenty nines do not fit 64
// bits either. Text after the digits, as in "12x", makes the value invalid.
INSTANTIATE_TEST_SUITE_P(
    Options, HostCommandLine,
    testing::Values(OptionsCase{{}, true, ""}, OptionsCase{{"--headless", "--frames", "0"}, true, ""},
                    OptionsCase{{"--lang", "zh", "--clock", "1700000000"}, true, ""},
                    OptionsCase{{"--frames"}, false, "--frames needs a value"},
                    OptionsCase{{"--frames", "-3"}, false, "whole number"},
                    OptionsCase{{"--frames", "12x"}, false, "whole number"},
                    OptionsCase{{"--frames", "99999999999999999999"}, false, "out of range"},
                    OptionsCase{{"--frames", "4294967296"}, false, "out of range"},
                    OptionsCase{{"--clock", "99999999999999999999"}, false, "out of range"},
                    OptionsCase{{"--lang", "fr"}, false, "zh or en"},
                    OptionsCase{{"--clock", "soon"}, false, "whole seconds"},
                    OptionsCase{{"--screenshot", ""}, false, "needs a value"},
                    OptionsCase{{"--window"}, false, "unknown option '--window'"}));

// A phone reports its language from its locale: the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty decides, and only a Chinese one gives Chinese.
TEST(HostCommandLine, DefaultLanguageIsTheLocales) {
    using engine::LanguageType;
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        LanguageType expected;
    };
    // A null pointer stands for a variable that is not set. In the row with en_GB first, the two
    // Chinese values behind it are ignored. The last two rows show that the match is
    // case-sensitive and looks at the start of the locale, not anywhere in it.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, LanguageType::Other},
        {nullptr, nullptr, "zh_CN.UTF-8", LanguageType::Chinese},
        {nullptr, nullptr, "zh", LanguageType::Chinese},
        {nullptr, nullptr, "en_US.UTF-8", LanguageType::Other},
        {nullptr, nullptr, "C", LanguageType::Other},
        {nullptr, "zh_TW.UTF-8", "en_US.UTF-8", LanguageType::Chinese},
        {"en_GB.UTF-8", "zh_TW.UTF-8", "zh_CN.UTF-8", LanguageType::Other},
        {"zh_HK.UTF-8", nullptr, "en_US.UTF-8", LanguageType::Chinese},
        {"", "", "zh_SG.UTF-8", LanguageType::Chinese},  // empty counts as unset
        {"", "en_US.UTF-8", "zh_CN.UTF-8", LanguageType::Other},
        {nullptr, nullptr, "ZH_CN", LanguageType::Other},
        {nullptr, nullptr, "fr_zh", LanguageType::Other},
    };
    for (const Case& c : cases) {
        // Names the row in a failure. A std::string cannot be built from a null pointer, hence the
        // dash for an unset variable.
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " / " + (c.lcMessages ? c.lcMessages : "-") +
                     " / " + (c.lang ? c.lang : "-"));
        EXPECT_EQ(host::languageForLocale(c.lcAll, c.lcMessages, c.lang), c.expected);
    }
}

TEST(HostCommandLine, KeepsTheValues) {
    const char* argv[] = {"dovrakel", "--headless", "--frames", "120",    "--screenshot",
                          "out.png",  "--data-dir", "d",        "--lang", "zh",
                          "--input",  "in.txt",     "--clock",  "86400"};
    host::HostOptions o;
    std::string error;
    // The 14 is counted by hand: the program name, --headless and six options with a value each.
    // It must change together with the array.
    ASSERT_TRUE(host::parseHostOptions(14, argv, o, error)) << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120u);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.language, engine::LanguageType::Chinese);
    EXPECT_EQ(o.inputScript, "in.txt");
    EXPECT_EQ(o.clock, 86400);
}

}  // namespace
