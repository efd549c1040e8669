# Installs the current build into a scratch prefix and uses it the way a user
# would: a CMake project with find_package(Lumetra 1.0), and one-file
# programs compiled with nothing but pkg-config's flags.
#
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DSOURCE_DIR=<tests/package> \
#         -DBINDIR=bin -DLIBDIR=lib -DINCLUDEDIR=include -DDATADIR=share -DVERSION=1.0.0 \
#         -DC_COMPILER=... -DCXX_COMPILER=... [-DCONFIG=RelWithDebInfo] \
#         [-DPKG_CONFIG=...] [-DREADELF=...] [-DPYTHON=...] -P PackageTest.cmake
cmake_minimum_required(VERSION 3.16)

foreach(var BUILD_DIR WORK_DIR SOURCE_DIR BINDIR LIBDIR INCLUDEDIR DATADIR VERSION C_COMPILER CXX_COMPILER)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "PackageTest.cmake: ${var} is not set")
    endif()
endforeach()

# run(<what> COMMAND ... [OUTPUT <var>]): runs a command, fails the test with
# its output when it fails, and optionally hands its standard output back.
function(run what)
    cmake_parse_arguments(ARG "" "OUTPUT" "COMMAND" ${ARGN})
    execute_process(COMMAND ${ARG_COMMAND}
        RESULT_VARIABLE result
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        string(REPLACE ";" " " shown "${ARG_COMMAND}")
        message(FATAL_ERROR "${what} failed (${result}):\n  ${shown}\n${out}\n${err}")
    endif()
    if(ARG_OUTPUT)
        set(${ARG_OUTPUT} "${out}" PARENT_SCOPE)
    endif()
endfunction()

function(expect_match what text regex)
    if(NOT text MATCHES "${regex}")
        message(FATAL_ERROR "${what}: expected output matching '${regex}', got:\n${text}")
    endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
set(libdir ${prefix}/${LIBDIR})
set(includedir ${prefix}/${INCLUDEDIR})
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

string(REPLACE "." ";" version_parts "${VERSION}")
list(GET version_parts 0 major)
list(GET version_parts 1 minor)
list(GET version_parts 2 patch)
math(EXPR capi_version "${major} * 10000 + ${minor} * 100 + ${patch}")

# 1. Install.
set(config_args)
if(CONFIG)
    set(config_args --config ${CONFIG})
endif()
run("cmake --install" COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${config_args})

# 2. What the package must hold.
set(app_files)
if(APP)
    set(app_files ${prefix}/${BINDIR}/lumetra ${prefix}/${DATADIR}/man/man1/lumetra.1
        ${prefix}/${DATADIR}/lumetra/samples/cie_illuminant_a.spd
        ${prefix}/${DATADIR}/lumetra/samples/led_mains_ripple.csv)
endif()
foreach(file ${app_files}
        ${libdir}/libLumetra1.so
        ${libdir}/libLumetra1.so.${major}
        ${libdir}/libLumetra1.so.${VERSION}
        ${libdir}/libLumetraAPI1.so
        ${libdir}/libLumetraAPI1.so.${major}
        ${libdir}/libLumetraAPI1.so.${VERSION}
        ${includedir}/lumetra/Lumetra.h
        ${includedir}/lumetra/LumetraExport.h
        ${includedir}/lumetra/LumetraVersion.h
        ${includedir}/lumetra/spectral/Spectrum.h
        ${includedir}/lumetra/capi/LumetraAPI.h
        ${prefix}/${DATADIR}/lumetra/LumetraAPI.idl
        ${prefix}/${DATADIR}/lumetra/LumetraAPI11.idl
        ${includedir}/lumetra/capi/LumetraAPI11.h
        ${prefix}/${DATADIR}/lumetra/python/lumetra_capi.py
        ${libdir}/cmake/Lumetra/LumetraConfig.cmake
        ${libdir}/cmake/Lumetra/LumetraConfigVersion.cmake
        ${libdir}/cmake/Lumetra/LumetraTargets.cmake
        ${libdir}/pkgconfig/lumetra1.pc
        ${libdir}/pkgconfig/lumetraapi1.pc)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
if(READELF)
    foreach(library Lumetra1 LumetraAPI1)
        run("readelf lib${library}" COMMAND ${READELF} -d ${libdir}/lib${library}.so.${VERSION} OUTPUT dynamic)
        expect_match("SONAME of lib${library}" "${dynamic}" "Library soname: \\[lib${library}\\.so\\.${major}\\]")
        # Every symbol the library defines for others carries the version
        # node LUMETRA_1.0 of its version script, or LUMETRA_1.1 for the C
        # functions added in 1.1.
        run("readelf --dyn-syms lib${library}" COMMAND ${READELF} --dyn-syms -W ${libdir}/lib${library}.so.${VERSION}
            OUTPUT symbols)
        string(REPLACE "\n" ";" symbol_lines "${symbols}")
        set(versioned 0)
        foreach(line ${symbol_lines})
            # Num: Value Size Type Bind Vis Ndx Name; defined global or weak symbols only
            if(NOT line MATCHES "^ *[0-9]+: [0-9a-f]+ +[0-9]+ [A-Z_]+ +(GLOBAL|WEAK) +DEFAULT +[0-9]+ ([^ ]+)")
                continue()
            endif()
            set(name "${CMAKE_MATCH_2}")
            if(name MATCHES "@@LUMETRA_1\\.[01]$")
                math(EXPR versioned "${versioned} + 1")
            elseif(NOT name MATCHES "^LUMETRA_1\\.[01]$")
                message(FATAL_ERROR "lib${library} exports ${name} without the version LUMETRA_1.0 or LUMETRA_1.1")
            endif()
        endforeach()
        if(versioned EQUAL 0)
            message(FATAL_ERROR "lib${library} exports no symbol with the version LUMETRA_1.0 or LUMETRA_1.1:\n${symbols}")
        endif()
    endforeach()
    run("readelf --dyn-syms libLumetraAPI1" COMMAND ${READELF} --dyn-syms -W ${libdir}/libLumetraAPI1.so.${VERSION}
        OUTPUT symbols)
    expect_match("version of lm_version" "${symbols}" " lm_version@@LUMETRA_1\\.0\n")
    expect_match("version of lm_spectrum_create" "${symbols}" " lm_spectrum_create@@LUMETRA_1\\.1\n")
endif()
# The internal layer stays out of the package: no private header is installed.
file(GLOB_RECURSE private_headers RELATIVE ${includedir} ${includedir}/lumetra/*_p.h)
if(private_headers OR EXISTS ${includedir}/lumetra/internal)
    message(FATAL_ERROR "internal headers installed: ${private_headers}")
endif()
# Every installed class header is in the umbrella header.
file(READ ${includedir}/lumetra/Lumetra.h umbrella)
file(GLOB_RECURSE installed_headers RELATIVE ${includedir} ${includedir}/lumetra/*/*.h)
foreach(header ${installed_headers})
    if(header MATCHES "^lumetra/capi/")
        continue() # the C interface has its own header and library
    endif()
    string(FIND "${umbrella}" "#include <${header}>" position)
    if(position EQUAL -1)
        message(FATAL_ERROR "lumetra/Lumetra.h does not include the installed header ${header}")
    endif()
endforeach()

# 3. An out-of-tree CMake project.
set(consumer_build ${WORK_DIR}/consumer)
run("configuring the consumer project" COMMAND ${CMAKE_COMMAND}
    -S ${SOURCE_DIR}/consumer -B ${consumer_build}
    -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_C_COMPILER=${C_COMPILER}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_BUILD_TYPE=Release)
run("building the consumer project" COMMAND ${CMAKE_COMMAND} --build ${consumer_build})
run("running the consumer" COMMAND ${consumer_build}/lumetra_consumer OUTPUT consumer_output)
message(STATUS "${consumer_output}")
expect_match("consumer" "${consumer_output}" "spectrum 380-780 nm step 5: 81 samples, integral 405\n")
expect_match("consumer" "${consumer_output}" "lm_version ${capi_version}\n")
# The worked flicker example through the C interface alone.
set(capi_expected "lm_version ${capi_version}\nflicker 1024 samples, 119\\.[56] Hz, level -40 dB, percent 100\\.00, bins 1024, bin 3 50\\.000\nfilter ok\ncoincident 0x42E576FC, Not defined\n")
run("running the C consumer" COMMAND ${consumer_build}/lumetra_capi_consumer OUTPUT capi_output)
expect_match("C consumer" "${capi_output}" "^${capi_expected}$")

# The version file turns another major version down (after looking at ours).
file(WRITE ${WORK_DIR}/wrong-version/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.16)\nproject(WrongVersion LANGUAGES NONE)\n"
    "find_package(Lumetra 99.0 QUIET)\n"
    "if(Lumetra_FOUND)\n  message(FATAL_ERROR \"find_package(Lumetra 99.0) accepted version \${Lumetra_VERSION}\")\nendif()\n"
    "if(NOT \"\${Lumetra_CONSIDERED_VERSIONS}\" STREQUAL \"${VERSION}\")\n"
    "  message(FATAL_ERROR \"the installed package was not considered: '\${Lumetra_CONSIDERED_VERSIONS}'\")\nendif()\n")
run("find_package with another major version" COMMAND ${CMAKE_COMMAND}
    -S ${WORK_DIR}/wrong-version -B ${WORK_DIR}/wrong-version/build -DCMAKE_PREFIX_PATH=${prefix})

# The Python binding from the installed tree, loading the installed library
# by name.
if(PYTHON)
    set(python_env ${CMAKE_COMMAND} -E env "PYTHONPATH=${prefix}/${DATADIR}/lumetra/python" "LD_LIBRARY_PATH=${libdir}")
    run("importing lumetra_capi" COMMAND ${python_env} ${PYTHON} -B -c
        "import lumetra_capi\nprint(lumetra_capi.__file__)\nprint(lumetra_capi.version())" OUTPUT output)
    expect_match("installed lumetra_capi" "${output}" "^${prefix}/${DATADIR}/lumetra/python/lumetra_capi.py\n${capi_version}\n$")
    run("the ctypes test on the installed package" COMMAND ${python_env} ${PYTHON} -B
        ${SOURCE_DIR}/../capi/capi_ctypes_test.py)
endif()

# 4. pkg-config.
if(NOT PKG_CONFIG)
    message(STATUS "pkg-config not found: pkg-config files not checked")
else()
set(pkg_env ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${libdir}/pkgconfig" "LD_LIBRARY_PATH=${libdir}")
run("pkg-config --modversion" COMMAND ${pkg_env} ${PKG_CONFIG} --modversion lumetra1 lumetraapi1 OUTPUT versions)
expect_match("pkg-config --modversion" "${versions}" "^${VERSION}\n${VERSION}\n$")
foreach(module lumetra1 lumetraapi1)
    run("pkg-config ${module}" COMMAND ${pkg_env} ${PKG_CONFIG} --cflags --libs ${module} OUTPUT flags)
    separate_arguments(flags_${module} UNIX_COMMAND "${flags}")
endforeach()
run("compiling against lumetra1.pc" COMMAND ${pkg_env} ${CXX_COMPILER} -std=c++17
    ${SOURCE_DIR}/pkgconfig_main.cpp ${flags_lumetra1} -o ${WORK_DIR}/pkgconfig_main)
run("running the lumetra1.pc program" COMMAND ${pkg_env} ${WORK_DIR}/pkgconfig_main OUTPUT output)
expect_match("lumetra1.pc program" "${output}" "81 samples, integral 405\n")
# lumetraapi1.pc declares its dependency on lumetra1 and lets the linker find
# libLumetra1 beside it: no LD_LIBRARY_PATH and no "not found" warning.
run("pkg-config --print-requires-private lumetraapi1" COMMAND ${pkg_env} ${PKG_CONFIG} --print-requires-private lumetraapi1
    OUTPUT requires)
expect_match("lumetraapi1.pc Requires.private" "${requires}" "^lumetra1\n$")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH "PKG_CONFIG_PATH=${libdir}/pkgconfig"
        ${C_COMPILER} -std=c99 -Wall -Wextra -Werror -pedantic
        ${SOURCE_DIR}/pkgconfig_capi.c ${flags_lumetraapi1} -lm -o ${WORK_DIR}/pkgconfig_capi
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0 OR err MATCHES "not found")
    message(FATAL_ERROR "linking against lumetraapi1.pc without LD_LIBRARY_PATH (${result}):\n${out}\n${err}")
endif()
run("running the lumetraapi1.pc program" COMMAND ${pkg_env} ${WORK_DIR}/pkgconfig_capi OUTPUT output)
expect_match("lumetraapi1.pc program" "${output}" "^${capi_expected}$")
endif()

# 5. The installed tree moved elsewhere runs without LD_LIBRARY_PATH: the
# program finds its libraries and samples relative to its own folder, and a
# C program that names only LumetraAPI1's folder gets Lumetra1 through
# LumetraAPI1's own run path.
if(EXISTS ${prefix}/${BINDIR}/lumetra)
    set(moved ${WORK_DIR}/moved)
    file(RENAME ${prefix} ${moved})
    set(no_env ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH --unset=LD_PRELOAD)
    run("the moved program" COMMAND ${no_env} ${moved}/${BINDIR}/lumetra OUTPUT output)
    expect_match("the moved program" "${output}"
        "${moved}/${DATADIR}/lumetra/samples/cie_illuminant_a.spd")
    expect_match("the moved program" "${output}" "CCT")
    if(READELF)
        run("readelf lumetra" COMMAND ${READELF} -d ${moved}/${BINDIR}/lumetra OUTPUT dynamic)
        expect_match("run path of lumetra" "${dynamic}" "(RUNPATH|RPATH)[^\n]*\\[\\$ORIGIN/")
        run("readelf libLumetraAPI1" COMMAND ${READELF} -d ${moved}/${LIBDIR}/libLumetraAPI1.so.${VERSION} OUTPUT dynamic)
        expect_match("run path of libLumetraAPI1" "${dynamic}" "(RUNPATH|RPATH)[^\n]*\\[\\$ORIGIN\\]")
    endif()
    # RUNPATH (not RPATH) applies to the program's direct needs only, so
    # Lumetra1 must come through LumetraAPI1.
    run("compiling a program of LumetraAPI1 alone" COMMAND ${C_COMPILER} -std=c99
        ${SOURCE_DIR}/pkgconfig_capi.c -I${moved}/${INCLUDEDIR} -L${moved}/${LIBDIR} -lLumetraAPI1 -lm
        -Wl,--enable-new-dtags,-rpath,${moved}/${LIBDIR} -o ${WORK_DIR}/capi_alone)
    run("running the program of LumetraAPI1 alone" COMMAND ${no_env} ${WORK_DIR}/capi_alone OUTPUT output)
    expect_match("program of LumetraAPI1 alone" "${output}" "^${capi_expected}$")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
