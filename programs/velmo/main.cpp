/*
 * Converts the UTF-8 arguments to wide strings and returns what VelmoUI_Run makes of them.
 */
#include "ui/app/VelmoUI.h"

#include <QString>

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::wstring> arguments;
    for (int index = 0; index < argc; ++index)
        arguments.push_back(QString::fromUtf8(argv[index]).toStdWString());
    std::vector<wchar_t*> pointers;
    // Pointers are taken once the vector is full, as growth could move the characters.
    for (std::wstring& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return VelmoUI_Run(argc, pointers.data());
}
