# Builds the programs of examples/ against an installed Lumetra, as a user
# would (find_package for C++, pkg-config for C), runs each, and compares
# what it prints with examples/expected/<name>.txt, line for line. The
# Python example runs over the installed ctypes binding.
#
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DEXAMPLES_DIR=<examples> -DLIBDIR=lib -DDATADIR=share
#         -DC_COMPILER=... -DCXX_COMPILER=... [-DCONFIG=...] [-DPYTHON=...] -P ExamplesTest.cmake
cmake_minimum_required(VERSION 3.16)

foreach(var BUILD_DIR WORK_DIR EXAMPLES_DIR LIBDIR DATADIR C_COMPILER CXX_COMPILER)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "ExamplesTest.cmake: ${var} is not set")
    endif()
endforeach()

function(run what)
    cmake_parse_arguments(ARG "" "OUTPUT;ERROR" "COMMAND" ${ARGN})
    execute_process(COMMAND ${ARG_COMMAND} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        string(REPLACE ";" " " shown "${ARG_COMMAND}")
        message(FATAL_ERROR "${what} failed (${result}):\n  ${shown}\n${out}\n${err}")
    endif()
    if(ARG_OUTPUT)
        set(${ARG_OUTPUT} "${out}" PARENT_SCOPE)
    endif()
    if(ARG_ERROR)
        set(${ARG_ERROR} "${err}" PARENT_SCOPE)
    endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(config_args)
if(CONFIG)
    set(config_args --config ${CONFIG})
endif()
run("cmake --install" COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${config_args})

set(env ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig" "LD_LIBRARY_PATH=${prefix}/${LIBDIR}"
    "PYTHONPATH=${prefix}/${DATADIR}/lumetra/python")
run("configuring the examples" COMMAND ${env} ${CMAKE_COMMAND} -S ${EXAMPLES_DIR} -B ${WORK_DIR}/build
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_BUILD_TYPE=Release)
run("building the examples" COMMAND ${env} ${CMAKE_COMMAND} --build ${WORK_DIR}/build)

set(samples ${prefix}/${DATADIR}/lumetra/samples)
set(runs
    "spectrum_color_a|${WORK_DIR}/build/spectrum_color|${samples}/cie_illuminant_a.spd"
    "spectrum_color_f2|${WORK_DIR}/build/spectrum_color|${samples}/cie_illuminant_f2.spd"
    "flicker_metrics|${WORK_DIR}/build/flicker_metrics"
    "response_time|${WORK_DIR}/build/response_time"
    "four_color_matrix|${WORK_DIR}/build/four_color_matrix"
    "capi_flicker|${WORK_DIR}/build/capi_flicker"
    "capi_spectrum_a|${WORK_DIR}/build/capi_spectrum|${samples}/cie_illuminant_a.spd"
    "capi_color_quality_f2|${WORK_DIR}/build/capi_color_quality|${samples}/cie_illuminant_f2.spd"
    "capi_display|${WORK_DIR}/build/capi_display"
    "capi_flicker_standards|${WORK_DIR}/build/capi_flicker_standards"
    "capi_batch|${WORK_DIR}/build/capi_batch")
if(PYTHON)
    list(APPEND runs "capi_flicker_py|${PYTHON}|-B|${EXAMPLES_DIR}/capi_flicker.py")
endif()
set(failures "")
foreach(entry ${runs})
    string(REPLACE "|" ";" parts "${entry}")
    list(POP_FRONT parts name)
    # The library's debug messages (the noise passes, the four-colour trace)
    # are no part of what an example prints: each keeps them off.
    run("example ${name}" COMMAND ${env} --unset=QT_LOGGING_RULES ${parts} OUTPUT output ERROR errors)
    if(NOT errors STREQUAL "")
        string(APPEND failures "example ${name} wrote to standard error:\n${errors}\n")
    endif()
    file(READ ${EXAMPLES_DIR}/expected/${name}.txt expected)
    if(NOT output STREQUAL expected)
        string(APPEND failures "example ${name} printed:\n${output}expected (examples/expected/${name}.txt):\n${expected}\n")
    else()
        message(STATUS "example ${name}: as expected")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
