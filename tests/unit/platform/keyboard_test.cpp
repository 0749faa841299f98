// The keyboard of the emulated PC and the end of the process: the order of
// keys, the two halves of an extended key at the console, the flush, when
// the host is asked for keys, and what happens without a host.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/host_link.h"
#include "support/process_end.h"

namespace {

using test::ProcessEnded;

// Pushes keys into the process-wide type-ahead buffer and takes them out through two readers:
// bios_read_key returns a whole Key, dos_read_char one value at a time. The buffer, the host link
// and the exit handler outlive a test, so the fixture resets them both before and after. Its exit
// handler throws ProcessEnded, which lets a test survive the end of the process and look at the
// status. The host callbacks capture nothing and report through namespace variables, which each
// test using them sets first.
class Keyboard : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_keyboard();
        pc::attach_host(pc::HostLink{});
        pc::set_exit_handler(test::throw_process_ended);
    }
    void TearDown() override {
        pc::reset_keyboard();
        pc::attach_host(pc::HostLink{});
        // The EndProcess test at the end runs without this fixture and needs a real exit, so the
        // throwing handler must not stay installed.
        pc::set_exit_handler(nullptr);
    }
};

// A character of 0 marks an extended key, which only its scan code identifies.
constexpr pc::Key f1{0, 0x3B};
constexpr pc::Key key_a{'a', 0x1E};
constexpr pc::Key enter{13, 0x1C};

TEST_F(Keyboard, BiosReadGivesKeysInTheOrderTyped) {
    ASSERT_TRUE(pc::push_key(key_a));
    ASSERT_TRUE(pc::push_key(f1));
    ASSERT_TRUE(pc::push_key(enter));
    pc::Key k = pc::bios_read_key();
    EXPECT_EQ(k.character, 'a');
    EXPECT_EQ(k.scan, 0x1E);
    k = pc::bios_read_key();
    EXPECT_EQ(k.character, 0);
    EXPECT_EQ(k.scan, 0x3B);
    EXPECT_EQ(pc::bios_read_key().character, 13);
    EXPECT_TRUE(pc::type_ahead_empty());
}

TEST_F(Keyboard, ConsoleReadGivesAnExtendedKeyAsZeroThenItsScanCode) {
    pc::push_key(f1);
    pc::push_key(key_a);
    EXPECT_EQ(pc::dos_read_char(), 0);
    EXPECT_EQ(pc::dos_read_char(), 0x3B);
    EXPECT_EQ(pc::dos_read_char(), 'a');
}

TEST_F(Keyboard, FlushDropsTypedAheadKeysAndThePendingHalf) {
    pc::push_key(f1);
    pc::push_key(key_a);
    // Takes only the first half of f1, so the flush meets both a pending 0x3B and a queued key_a.
    EXPECT_EQ(pc::dos_read_char(), 0);
    pc::dos_flush_keys();
    EXPECT_TRUE(pc::type_ahead_empty());
    pc::push_key(enter);
    EXPECT_EQ(pc::dos_read_char(), 13);  // not 0x3B, not 'a'
}

TEST_F(Keyboard, BufferHoldsTypeAheadSizeKeysAndWrapsAround) {
    for (int i = 0; i < pc::type_ahead_size; ++i)
        ASSERT_TRUE(pc::push_key({static_cast<std::uint8_t>(i), 0})) << i;
    // A full buffer refuses the new key and keeps the old ones, as the reads below confirm.
    EXPECT_FALSE(pc::push_key(key_a));
    for (int i = 0; i < 10; ++i) pc::bios_read_key();
    // The ten reads made room for exactly these ten keys, which must come out after the older
    // ones.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(pc::push_key({static_cast<std::uint8_t>(200 + i), 1}));
    for (int i = 10; i < pc::type_ahead_size; ++i)
        ASSERT_EQ(pc::bios_read_key().character, static_cast<std::uint8_t>(i));
    for (int i = 0; i < 10; ++i) ASSERT_EQ(pc::bios_read_key().character, 200 + i);
    EXPECT_TRUE(pc::type_ahead_empty());
}

int host_asked = 0;

TEST_F(Keyboard, HostIsAskedOnlyWhenTheBufferIsEmpty) {
    host_asked = 0;
    pc::HostLink link;
    link.wait_for_key = [] {
        ++host_asked;
        // The callback pushes the key before it returns, so the waiting reader finds it. The count
        // is raised first: call 1 gives '1', call 2 gives '2'.
        pc::push_key({static_cast<std::uint8_t>('0' + host_asked), 0x0B});
    };
    pc::attach_host(link);
    pc::push_key(key_a);
    EXPECT_EQ(pc::bios_read_key().character, 'a');
    EXPECT_EQ(host_asked, 0);
    EXPECT_EQ(pc::bios_read_key().character, '1');
    EXPECT_EQ(pc::dos_read_char(), '2');
    EXPECT_EQ(host_asked, 2);
}

// The host can tell a wait at the console (a question on the screen) from
// a wait of the BIOS read; the second half of an extended key is no wait.
bool waited_at_console = false;

TEST_F(Keyboard, HostSeesWhetherTheConsoleReadWaits) {
    pc::HostLink link;
    link.wait_for_key = [] {
        waited_at_console = pc::console_read_waiting();
        pc::push_key(f1);
    };
    pc::attach_host(link);
    // Starts as true, so the false expected below proves that the callback ran.
    waited_at_console = true;
    EXPECT_EQ(pc::bios_read_key().scan, 0x3B);
    EXPECT_FALSE(waited_at_console);
    EXPECT_EQ(pc::dos_read_char(), 0);
    EXPECT_TRUE(waited_at_console);
    EXPECT_FALSE(pc::console_read_waiting()) << "after the key";
    // Cleared so that a needless call of the host for the scan code would show as true.
    waited_at_console = false;
    EXPECT_EQ(pc::dos_read_char(), 0x3B);
    EXPECT_FALSE(waited_at_console) << "the scan code needs no key";
    pc::push_key(key_a);
    EXPECT_EQ(pc::dos_read_char(), 'a');
    EXPECT_FALSE(pc::console_read_waiting());
}

TEST_F(Keyboard, WaitingWithoutAHostEndsTheProcessWithStatus2) {
    ::testing::internal::CaptureStderr();
    // Stays -1 if nothing is thrown, which fails the check for 2.
    int status = -1;
    try {
        pc::bios_read_key();
    } catch (const ProcessEnded& e) {
        status = e.status;
    }
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(err.empty());
}

std::string ending_order;

TEST_F(Keyboard, EndProcessTellsTheHostBeforeExiting) {
    ending_order.clear();
    pc::HostLink link;
    link.process_ending = [](int status) {
        ending_order += "host " + std::to_string(status) + ";";
    };
    pc::attach_host(link);
    pc::set_exit_handler([](int status) {
        ending_order += "exit " + std::to_string(status) + ";";
        // Throws as the fixture's handler does, so control leaves end_process after the order is
        // recorded.
        throw ProcessEnded{status};
    });
    EXPECT_THROW(pc::end_process(255), ProcessEnded);
    EXPECT_EQ(ending_order, "host 255;exit 255;");
}

// EXPECT_EXIT runs each call in a child process. -1 has 0xFF as its low byte, hence 255.
TEST(EndProcess, ExitStatusIsTheLowByte) {
    EXPECT_EXIT(pc::end_process(-1), ::testing::ExitedWithCode(255), "");
    EXPECT_EXIT(pc::end_process(2), ::testing::ExitedWithCode(2), "");
}

}  // namespace
