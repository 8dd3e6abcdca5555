# cmake --install: the libraries, their public headers, the tables command
# and the package configuration, so that another project's
# find_package(zqlib) gives it zqlib::zqlib, the layers' targets and the
# FLTK back end zqlib::kit_fltk.
include(CMakePackageConfigHelpers)
install(TARGETS zqlib zq_errorsys zq_zqlib zq_kit zq_dbf zq_rt zq_kit_fltk EXPORT zqlibTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS zq-tables RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(zqlib_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/zqlib)
install(EXPORT zqlibTargets NAMESPACE zqlib:: DESTINATION ${zqlib_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zqlibConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/zqlibConfig.cmake ${PROJECT_BINARY_DIR}/zqlibConfigVersion.cmake
        DESTINATION ${zqlib_cmake_dir})
