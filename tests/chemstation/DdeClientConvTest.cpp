// SPDX-License-Identifier: MIT
// The DDE conversation over the system's transport: connect, the start-the-service fallback, the
// synchronous execute with its time-out, and what reaches the partner.
#include "chemstation/DdeClientConv.h"
#include "chemstation/DdeTestSupport.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace sorvane {
namespace {

using test::DdeEnvironment;

// Exercises the DDE client conversation against a partner that is absent, started on demand, or
// running in its own process. Each test takes a fresh service name from DdeEnvironment, then sets
// the link and opens it. Most tests select ddeManual, so that SetLink() only stores the names and
// OpenLink() makes the connection where the test can observe it. StartProgram is replaced by a
// lambda wherever the connect is expected to fail, so no real program is launched.
TEST(DdeClientConvTest, NoServerMeansNoLinkAfterOneStartAttempt) {
    DdeEnvironment env;
    TDdeMgr mgr("sorvane");
    TDdeClientConv conv(mgr);
    std::vector<std::string> started;
    conv.StartProgram = [&](std::string_view commandLine) {
        started.emplace_back(commandLine);
        return false;
    };
    conv.ConnectMode = TDataMode::ddeManual;
    const std::string service = env.UniqueService();
    EXPECT_TRUE(conv.SetLink(service, "CPWAIT"));
    EXPECT_FALSE(conv.OpenLink());
    // Exactly one entry shows that the start is not retried, and that the command line is the
    // service and topic joined by a space.
    EXPECT_EQ(started, std::vector<std::string>{service + " CPWAIT"});
    EXPECT_FALSE(conv.MyExecuteMacro("MACRO \"x\",GO", true));
    // Without a link the execute fails before any transaction, so no DDE error is recorded.
    EXPECT_EQ(conv.LastError, 0u);
}

TEST(DdeClientConvTest, TransportReportsNoConversationWithoutServer) {
    DdeEnvironment env;
    auto instance = platform::CreateDdeInstance();
    std::uint32_t error = 0;
    EXPECT_EQ(instance->Connect(env.UniqueService(), "CPWAIT", &error), nullptr);
    EXPECT_EQ(error, platform::kDmlErrNoConvEstablished);
}

TEST(DdeClientConvTest, AutomaticModeClearsTheLinkWhenTheConnectFails) {
    DdeEnvironment env;
    TDdeMgr mgr("sorvane");
    TDdeClientConv conv(mgr);
    conv.StartProgram = [](std::string_view) { return false; };
    // ConnectMode is left at its default here, so SetLink() itself tries to connect and its result
    // reflects the failure.
    EXPECT_FALSE(conv.SetLink(env.UniqueService(), "CPWAIT"));
    EXPECT_EQ(conv.DdeService, "");
    EXPECT_EQ(conv.DdeTopic, "");
}

TEST(DdeClientConvTest, StartedServiceIsConnectedOnTheSecondTry) {
    DdeEnvironment env;
    const std::string service = env.UniqueService();
    // Declared before the manager and the conversation, so it is destroyed after them and the
    // partner outlives the client's side of the link.
    std::unique_ptr<test::ThreadedStandin> server;
    TDdeMgr mgr("sorvane");
    TDdeClientConv conv(mgr);
    conv.StartProgram = [&](std::string_view) {
        // The server comes into being only inside this callback, so the first connect must have
        // failed and the successful one must follow the start.
        server = std::make_unique<test::ThreadedStandin>(service, standin::StandinOptions{});
        return true;
    };
    conv.ConnectMode = TDataMode::ddeManual;
    conv.SetLink(service, "CPWAIT");
    EXPECT_TRUE(conv.OpenLink());
    EXPECT_EQ(conv.DdeFmt, platform::kCfText);
}

TEST(DdeClientConvTest, WrongTopicIsRefused) {
    DdeEnvironment env;
    const std::string service = env.UniqueService();
    test::StandinProcess server({service});
    ASSERT_TRUE(server.Started());
    TDdeMgr mgr("sorvane");
    TDdeClientConv conv(mgr);
    conv.StartProgram = [](std::string_view) { return false; };
    conv.ConnectMode = TDataMode::ddeManual;
    // The service is running, so only the topic can be the cause of the refusal.
    conv.SetLink(service, "SYSTEM");
    EXPECT_FALSE(conv.OpenLink());
}

TEST(DdeClientConvTest, SecondOpenLinkLeavesTheConnectionAlone) {
    DdeEnvironment env;
    const std::string service = env.UniqueService();
    test::StandinProcess server({service});
    ASSERT_TRUE(server.Started());
    TDdeMgr mgr("sorvane");
    TDdeClientConv conv(mgr);
    int opened = 0;
    int closed = 0;
    conv.OnOpen = [&] { ++opened; };
    conv.OnClose = [&] { ++closed; };
    conv.ConnectMode = TDataMode::ddeManual;
    // Service names are compared without regard to case, topics too.
    conv.SetLink(platform::AsciiLower(service), "cpwait");
    ASSERT_TRUE(conv.OpenLink());
    // False here means that nothing was opened, not that the link is down; the checks below show
    // it is still connected and that OnOpen fired only once.
    EXPECT_FALSE(conv.OpenLink());
    EXPECT_TRUE(conv.Connected());
    EXPECT_EQ(opened, 1);
    conv.CloseLink();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(conv.Connected());
    EXPECT_EQ(conv.DdeService, "");
}

// The partner is the stand-in in its own process, which logs every command it receives (and a
// PROTOCOL line when it is not zero-terminated CF_TEXT) and acknowledges it once the macro has
// run: the macro's one progress step keeps the client waiting for `--delay-ms`.
TEST(DdeClientConvTest, ExecuteSendsAnsiTextWithOneZeroByteAndPumpsWhileWaiting) {
    DdeEnvironment env;
    const std::string service = env.UniqueService();
    const std::string log = env.Tmp() + "/standin.log";
    // The file name holds é as the two UTF-8 bytes C3 A9, while the command sent over DDE must
    // carry it as one ANSI byte.
    const std::string macro = env.Tmp() + "/\xC3\xA9~SV2.MAC"; // é~SV2.MAC
    platform::WriteFileAtomically(macro, "Name SVTemp\r\nSVP \"1 of 1\"\r\nReturn\r\n");
    test::StandinProcess server({service, "--delay-ms", "300", "--log", log});
    ASSERT_TRUE(server.Started());
    TDdeMgr mgr("sorvane");
    TDdeClientConv conv(mgr);
    conv.ConnectMode = TDataMode::ddeManual;
    conv.SetLink(service, "CPWAIT");
    ASSERT_TRUE(conv.OpenLink());
    int pumped = 0;
    conv.MessagePump = [&] { ++pumped; };
    const std::string cmd = "MACRO \"" + platform::Utf8ToAnsi(macro) + "\",GO"; // é as 0xE9
    // Guards the test itself: if the conversion did not yield the single byte, the comparison with
    // the log would prove nothing about ANSI text.
    ASSERT_NE(cmd.find('\xE9'), std::string::npos);
    EXPECT_TRUE(conv.MyExecuteMacro(cmd, true));
    EXPECT_EQ(conv.LastError, 0u);
    EXPECT_TRUE(conv.WaitStat); // stays set after a successful waited execute
    // The pump count is checked only where the helper says the transport ticks during a wait.
    if (test::TicksDuringDdeWait()) {
        EXPECT_GT(pumped, 2);
    }
    // Busy: a second execute on the conversation is refused without a transaction.
    EXPECT_FALSE(conv.MyExecuteMacro(cmd, true));
    EXPECT_EQ(conv.LastError, 0u);
    const std::string received = test::ReadText(log);
    // One COMMAND line proves that the refused second execute never reached the partner, and the
    // absence of a PROTOCOL line that the text arrived zero-terminated.
    EXPECT_EQ(received, "COMMAND " + platform::AnsiToUtf8(cmd) +
                            "\nLINE Name SVTemp\nLINE SVP \"1 of 1\"\nLINE Return\n"
                            "PROGRESS 1 of 1\nACK\n");
}

TEST(DdeClientConvTest, UnacknowledgedExecuteTimesOut) {
    DdeEnvironment env;
    const std::string service = env.UniqueService();
    test::StandinProcess server({service, "--never-ack"});
    ASSERT_TRUE(server.Started());
    TDdeMgr mgr("sorvane");
    TDdeClientConv conv(mgr);
    conv.ConnectMode = TDataMode::ddeManual;
    conv.ExecTimeOut = 200;
    conv.SetLink(service, "CPWAIT");
    ASSERT_TRUE(conv.OpenLink());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(conv.MyExecuteMacro("MACRO \"x\",GO", true));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(conv.LastError, platform::kDmlErrExecAckTimeout);
    // Unlike after a successful execute, the wait state is cleared on a time-out.
    EXPECT_FALSE(conv.WaitStat);
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    // The upper bound is generous for slow machines, yet still shows that the 200 ms setting was
    // used and not some much longer wait.
    EXPECT_LT(waited, std::chrono::seconds(5));
}

TEST(DdeClientConvTest, ErrorTextsFollowTheErrorCode) {
    // The code is appended as five lower-case hex digits after a dollar sign, so 0x400a becomes
    // $0400a. The first two codes share one text, and 0x4005 gets the general wording, with two
    // spaces before the bracket.
    EXPECT_EQ(DdeErrorText(0x4007), "Error occurred when DDE ran out of memory ($04007)");
    EXPECT_EQ(DdeErrorText(0x4008), "Error occurred when DDE ran out of memory ($04008)");
    EXPECT_EQ(DdeErrorText(0x400a), "DDE Error - conversation not established ($0400a)");
    EXPECT_EQ(DdeErrorText(0x4005), "An error returned from DDE  ($04005)");
}

} // namespace
} // namespace sorvane
