#include "core/scripting/MethodSets.h"

#include <gtest/gtest.h>

using namespace Velmo;

TEST(MethodSets, EachAddsFunctionsOrConstants) {
    int constants = 0;
    Gryph::ScriptInstance instance([](const std::string&) {},
                                   [&constants](const std::string& script) {
                                       constants += script.find(" = ") != std::string::npos;
                                       return std::string("{}");
                                   },
                                   [](const std::string&) {});
    const auto sets = Scripting::AllMethodSets();
    EXPECT_GT(sets.size(), 35u);
    for (std::size_t index = 0; index < sets.size(); ++index) {
        const std::size_t functionsBefore = instance.GetArgumentLists().size();
        const int constantsBefore = constants;
        sets[index](instance);
        EXPECT_TRUE(instance.GetArgumentLists().size() > functionsBefore || constants > constantsBefore)
            << "method set " << index << " of the table adds nothing";
    }
}
