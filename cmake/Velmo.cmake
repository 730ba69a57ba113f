# How Velmo's libraries and tests are built. Sources are found by folder, so a new file needs no entry anywhere.
include(GoogleTest)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)
set(CMAKE_INSTALL_RPATH "$ORIGIN;$ORIGIN/../${CMAKE_INSTALL_LIBDIR}/velmo")

# Samples, language packs and the like lie at ../share/velmo from the programs, built or installed.
set(VELMO_DATA_DIR ${PROJECT_BINARY_DIR}/share/velmo)
file(MAKE_DIRECTORY ${VELMO_DATA_DIR})
install(DIRECTORY ${VELMO_DATA_DIR} DESTINATION share)

add_compile_options(-fPIC -fno-semantic-interposition -Wall -Wextra -Werror -Wno-missing-field-initializers -Wno-missing-designated-field-initializers)
# The standard library trips this one in its own stable_sort.
add_compile_options(-Wno-deprecated-declarations)
# Lets ccache reuse a precompiled header.
add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
# The first keeps cpprestsdk from defining a macro named U. Q_ASSERT checks in the debug and sanitize builds only.
add_compile_definitions(_TURN_OFF_PLATFORM_STRING $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
add_link_options(-fuse-ld=mold -Wl,--as-needed)

# Everything that a user runs, without tests and benchmarks.
add_custom_target(product)
# The modules (velmo_module), which whatever runs the program's code needs built, though it does not link them.
add_custom_target(VelmoModules)

# velmo_precompiled(<name> HEADERS ... LINK ...): a precompiled header that many targets share.
function(velmo_precompiled name)
    cmake_parse_arguments(ARG "" "" "HEADERS;LINK" ${ARGN})
    file(CONFIGURE OUTPUT ${name}.cpp CONTENT "// Carries the precompiled header.\n")
    add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LINK})
    target_precompile_headers(${name} PRIVATE
        <algorithm> <any> <array> <atomic> <chrono> <cmath> <filesystem> <fstream> <functional> <map> <memory> <mutex>
        <numbers> <numeric> <optional> <set> <span> <sstream> <string> <thread> <unordered_map> <unordered_set>
        <variant> <vector> <nlohmann/json.hpp> ${ARG_HEADERS})
endfunction()

velmo_precompiled(StandardHeaders)
velmo_precompiled(QtCoreHeaders HEADERS <QtCore> <QColor> <QImage> LINK Qt5::Gui)
velmo_precompiled(QtWidgetsHeaders HEADERS <QtWidgets> LINK Qt5::Widgets)

# The sources and headers below a folder, without its tests and modules.
function(velmo_sources result folder)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*.cpp ${folder}/*.h)
    list(FILTER files EXCLUDE REGEX "(^|/)(tests|module)/")
    list(TRANSFORM files PREPEND ${folder}/)
    set(${result} ${files} PARENT_SCOPE)
endfunction()

# Lets the target and those that link it, and nobody else, include "<folder's name>/...".
function(velmo_expose_headers target scope folder)
    cmake_path(GET folder FILENAME name)
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
    target_include_directories(${target} ${scope} ${root})
endfunction()

# Makes a test program of each tests/ folder below the folder, named after its path: core_layers_tests.
function(velmo_tests folder library pch main)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(FILTER files INCLUDE REGEX "/tests/[^/]+$")
    list(TRANSFORM files REPLACE "/[^/]+$" "" OUTPUT_VARIABLE folders)
    list(REMOVE_DUPLICATES folders)
    foreach(tests ${folders})
        file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${tests})
        string(REGEX REPLACE "^platform/" "" name ${name})
        string(REPLACE "/" "_" name ${name})
        file(GLOB sources ${tests}/*.cpp)
        add_executable(${name} ${sources})
        target_link_libraries(${name} PRIVATE ${library} ${main})
        target_precompile_headers(${name} REUSE_FROM ${pch})
        add_dependencies(${name} ${library} VelmoModules)
        gtest_discover_tests(${name} TEST_PREFIX ${name}. DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                             NO_PRETTY_VALUES PROPERTIES TIMEOUT 600)
    endforeach()
endfunction()

function(velmo_ship target)
    add_dependencies(product ${target})
    install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/velmo RUNTIME DESTINATION bin)
endfunction()

# velmo_library(<target> <folder> PCH <headers> TEST_MAIN <main> [MOC] [PUBLIC ...] [PRIVATE ...] [EXCLUDE ...]):
# EXCLUDE names sources of the folder that a library of their own builds.
function(velmo_library target folder)
    cmake_parse_arguments(ARG "MOC" "PCH;TEST_MAIN" "PUBLIC;PRIVATE;EXCLUDE" ${ARGN})
    set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
    velmo_sources(sources ${folder})
    list(TRANSFORM ARG_EXCLUDE PREPEND ${folder}/)
    list(REMOVE_ITEM sources ${ARG_EXCLUDE})
    add_library(${target} SHARED ${sources} ${PROJECT_BINARY_DIR}/StandardHeaders.cpp)
    set_target_properties(${target} PROPERTIES AUTOMOC ${ARG_MOC})
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    target_precompile_headers(${target} REUSE_FROM ${ARG_PCH})
    velmo_expose_headers(${target} PUBLIC ${folder})
    velmo_tests(${folder} ${target} ${ARG_PCH} ${ARG_TEST_MAIN})
    velmo_ship(${target})
endfunction()

# velmo_module(<target> <folder>... [LINKABLE] PCH <headers> LINK ...): a folder named module/ is the part of the code
# beside it that links a large library. It is a library of its own, which that code loads on first use from the folder
# of the program's libraries (gryph/Module.h), so that a run which never uses it does not load the large library. Several
# such folders may make one module. A LINKABLE module is a shared library that tests of its parts may link, and whose
# LINK they see; loading it where it is linked already gives the same copy.
function(velmo_module target)
    cmake_parse_arguments(ARG "LINKABLE" "PCH" "LINK" ${ARGN})
    set(sources)
    foreach(folder ${ARG_UNPARSED_ARGUMENTS})
        velmo_sources(found ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
        list(APPEND sources ${found})
    endforeach()
    if(ARG_LINKABLE)
        add_library(${target} SHARED ${sources})
        target_link_libraries(${target} PUBLIC ${ARG_LINK})
    else()
        add_library(${target} MODULE ${sources})
        target_link_libraries(${target} PRIVATE ${ARG_LINK})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${ARG_PCH})
    add_dependencies(VelmoModules ${target})
    velmo_ship(${target})
endfunction()
