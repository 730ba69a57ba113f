/*
 * Checks both loggers by logging through the global console functions while a logger lives, and
 * once more after its scope has ended, when nothing may arrive.
 */
#include "ui/app/Loggers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

TEST(FileLogger, KeepsLinesWholeWhenThreadsLogAtOnce) {
    constexpr int kThreads = 8, kLines = 500;
    const QTemporaryDir folder;
    const std::string path = folder.filePath("log.txt").toStdString();
    {
        const FileLogger logger(path);
        // Declared after the logger, so the threads are joined before the logger goes.
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < kThreads; ++thread)
            threads.emplace_back([thread] {
                for (int line = 0; line < kLines; ++line)
                    LogToConsolesWithCategory("Tests", std::string(40, static_cast<char>('a' + thread)), "worker");
            });
    }
    LogToConsoles("after the logger has gone");

    std::ifstream file(path);
    int lines = 0;
    // "worker:Tests:" has 13 characters and the message 40, which makes 53. From position 13 on,
    // all letters must equal the last one, so a line mixed from two threads fails.
    for (std::string line; std::getline(file, line); ++lines)
        ASSERT_TRUE(line.size() == 53 && line.starts_with("worker:Tests:") &&
                    line.find_first_not_of(line.back(), 13) == std::string::npos)
            << line;
    EXPECT_EQ(lines, kThreads * kLines);
}

TEST(ConsoleLogger, WritesEachLineWholeToTheStandardOutput) {
    std::ostringstream printed;
    std::streambuf* const standardOutput = std::cout.rdbuf(printed.rdbuf());
    {
        const ConsoleLogger logger;
        LogToConsolesWithCategory("error", "x", "js");
        // An empty source leaves out its colon too.
        LogToConsolesWithCategory("warning", "", "");
    }
    LogToConsoles("after the logger has gone");
    // Must come before `printed` is destroyed, or std::cout would write to a dead buffer.
    std::cout.rdbuf(standardOutput);
    EXPECT_EQ(printed.str(), "js:error:x\nwarning:\n");
}
