#include "core/scripting/ConsoleLog.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

/// Writes what it receives, with its name, into a record that the consoles share.
class RecordingConsole final : public IConsoleLog {
public:
    RecordingConsole(std::string name, std::vector<std::string>& record) : name(std::move(name)), record(record) {}

    void Log(const std::string& category, const std::string& message, const std::string& source) override {
        record.push_back(name + " " + JoinConsoleLine(category, message, source));
    }
    void Clear() override { record.push_back(name + " cleared"); }

private:
    std::string name;
    std::vector<std::string>& record;
};

TEST(ConsoleList, EachConsoleGetsEachLineOnceInTheOrderOfRegistration) {
    std::vector<std::string> record;
    RecordingConsole a("a", record), b("b", record), c("c", record);
    LogToConsoles("nobody hears this");
    ClearConsoleLogs();
    EXPECT_TRUE(record.empty());

    AddConsoleLog(&a);
    AddConsoleLog(&b);
    AddConsoleLog(&a);
    AddConsoleLog(&c);
    LogToConsoles("x");
    RemoveConsoleLog(&b);
    RemoveConsoleLog(&b);
    LogToConsolesWithSource("y", "test.js");
    LogToConsolesWithCategory("FAIL", "z", "test.js");
    ClearConsoleLogs();
    RemoveConsoleLog(&a);
    RemoveConsoleLog(&c);
    LogToConsoles("after");

    EXPECT_EQ(record, (std::vector<std::string>{"a x", "b x", "c x", "a test.js:y", "c test.js:y", "a test.js:FAIL:z",
                                                "c test.js:FAIL:z", "a cleared", "c cleared"}));
}

TEST(ConsoleList, ALineLeavesOutItsEmptyParts) {
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"", "x", "", "x"},
        {"FAIL", "x", "", "FAIL:x"},
        {"", "x", "a.js", "a.js:x"},
        {"Gryph.Result", "bad", "a.js", "a.js:Gryph.Result:bad"},
        {"", "", "", ""},
    };
    for (const auto& [category, message, source, line] : cases)
        EXPECT_EQ(JoinConsoleLine(category, message, source), line) << message;
}

} // namespace
