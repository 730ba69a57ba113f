# Every library comes from Debian; packages.txt names the packages.
set(OpenGL_GL_PREFERENCE GLVND)
find_package(Qt5 5.15 REQUIRED COMPONENTS
    Core DBus Gui Widgets Network Svg Script ScriptTools WebChannel WebEngineWidgets WebSockets Test)
find_package(Threads REQUIRED)
find_package(OpenGL REQUIRED)
find_package(GLEW REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_path(OPENCASCADE_INCLUDE_DIR Standard_Version.hxx PATH_SUFFIXES opencascade REQUIRED)
set(OPENCASCADE_LIBRARIES
    TKernel TKMath TKG2d TKG3d TKGeomBase TKBRep TKGeomAlgo TKTopAlgo TKPrim TKBO TKBool TKFillet TKOffset TKShHealing TKMesh)

# Debian's own interpreter, which sees the python3-* packages.
find_program(PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
