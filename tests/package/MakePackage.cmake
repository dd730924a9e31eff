# cmake -DPACKAGE_DIRECTORY=DIR -DCPACK_COMMAND=cpack -DCPACK_CONFIG=CPackConfig.cmake -P MakePackage.cmake
# Makes the Debian package of a built tree into DIR, emptied first, and fails when CPack does.
file(REMOVE_RECURSE ${PACKAGE_DIRECTORY})
file(MAKE_DIRECTORY ${PACKAGE_DIRECTORY})
execute_process(
    COMMAND ${CPACK_COMMAND} -G DEB --config ${CPACK_CONFIG} -B ${PACKAGE_DIRECTORY}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed (${result})")
endif()
