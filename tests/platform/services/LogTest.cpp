/*
 * Exercises the static logger through receivers, callbacks that are handed the text, a trace and
 * the kind of a message. Tests register lambdas that write to their own local variables, log
 * through the static calls and then check what arrived. The receiver list outlives a single test,
 * so the fixture empties it afterwards; a lambda left behind would refer to locals that no longer
 * exist.
 */
#include "platform/services/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pw {
namespace {

struct Received {
    std::string text;
    std::string trace;
    LogKind kind;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEchoToStderr(false); }
    void TearDown() override {
        Log::RemoveAllReceivers();
        Log::SetEchoToStderr(true);
    }
};

TEST_F(LogTest, ReceiversGetTextKindAndTraceOfErrors) {
    std::vector<Received> got;
    Log::AddReceiver([&](const std::string& text, const std::string& trace, LogKind kind) {
        got.push_back({text, trace, kind});
    });
    Log::Info("info");
    Log::Warning("warning");
    Log::Error("error");
    Log::Exception("exception");
    Log::Assert("assert");
    ASSERT_EQ(got.size(), 5u);
    const LogKind kinds[] = {LogKind::Log, LogKind::Warning, LogKind::Error, LogKind::Exception,
                             LogKind::Assert};
    const char* texts[] = {"info", "warning", "error", "exception", "assert"};
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, kinds[i]);
        EXPECT_EQ(got[i].text, texts[i]);
    }
    // Plain messages and warnings arrive with an empty trace, while an error must carry one.
    EXPECT_TRUE(got[0].trace.empty());
    EXPECT_TRUE(got[1].trace.empty());
    EXPECT_FALSE(got[2].trace.empty());
    EXPECT_STREQ(Log::KindName(LogKind::Exception), "Exception");
}

TEST_F(LogTest, RemovedReceiverHearsNothingAndOthersStay) {
    int first = 0;
    int second = 0;
    const int firstId = Log::AddReceiver([&](const std::string&, const std::string&, LogKind) { ++first; });
    const int secondId = Log::AddReceiver([&](const std::string&, const std::string&, LogKind) { ++second; });
    EXPECT_NE(firstId, secondId);
    Log::Info("both");
    Log::RemoveReceiver(firstId);
    Log::Info("second only");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(LogTest, ReceiverThatLogsDoesNotRecurse) {
    int calls = 0;
    Log::AddReceiver([&](const std::string& text, const std::string&, LogKind) {
        ++calls;
        // This nested call is not delivered back to the running receiver. If it were, the count
        // would pass 1 and the receiver would keep calling itself.
        Log::Error("receiver saw: " + text);
    });
    Log::Warning("outer");
    EXPECT_EQ(calls, 1);
    Log::Warning("again");  // dispatch works after the nested call returned
    EXPECT_EQ(calls, 2);
}

TEST_F(LogTest, ReceiverMayRemoveItselfAndAThrowingReceiverIsContained) {
    int id = 0;
    int selfRemoving = 0;
    int after = 0;
    // The id is captured by reference because it is assigned only after AddReceiver returns; a
    // copy would still be 0 when the lambda runs.
    id = Log::AddReceiver([&](const std::string&, const std::string&, LogKind) {
        ++selfRemoving;
        Log::RemoveReceiver(id);
    });
    Log::AddReceiver(
        [](const std::string&, const std::string&, LogKind) { throw std::runtime_error("boom"); });
    Log::AddReceiver([&](const std::string&, const std::string&, LogKind) { ++after; });
    Log::Info("one");
    Log::Info("two");
    EXPECT_EQ(selfRemoving, 1);
    // Both messages get past the removed receiver and the throwing one to reach this last
    // receiver.
    EXPECT_EQ(after, 2);
}

}  // namespace
}  // namespace pw
