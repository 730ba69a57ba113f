/*
 * Both loggers write each message as one joined line and flush it at once, so none waits in a
 * buffer.
 */
#include "ui/app/Loggers.h"

#include <iostream>

void ConsoleLogger::Log(const std::string& category, const std::string& message, const std::string& source) {
    std::cout << JoinConsoleLine(category, message, source) + '\n' << std::flush;
}

void FileLogger::Log(const std::string& category, const std::string& message, const std::string& source) {
    file << JoinConsoleLine(category, message, source) << std::endl;
}
