# The guide's pictures under the names its pages give them: lumetra --plot
# names each file NN-<name>-<tag>-<chart> (the tag, eight hex digits, tells
# apart inputs of one name from different folders); the pages, written once,
# leave the tag out.
#
#   cmake -DDIR=<pictures> -P strip_picture_tags.cmake
file(GLOB pictures "${DIR}/*.svg" "${DIR}/*.png")
foreach(picture ${pictures})
    get_filename_component(name "${picture}" NAME)
    string(REGEX REPLACE "^([0-9]+-.*)-[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]-([a-z0-9-]+\\.(svg|png))$"
           "\\1-\\2" plain "${name}")
    if(NOT plain STREQUAL name)
        file(RENAME "${picture}" "${DIR}/${plain}")
    endif()
endforeach()
