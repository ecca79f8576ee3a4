# The installed library, its CMake package and its pkg-config file.
include(CMakePackageConfigHelpers)

# One static library of every layer's objects, so that a user links one file whatever the layers are.
add_library(ase2bzm_lib STATIC)
foreach(part IN LISTS ASE2BZM_LAYERS ITEMS dump_assets)
  target_sources(ase2bzm_lib PRIVATE $<TARGET_OBJECTS:ase2bzm_${part}>)
endforeach()
find_package(TBB REQUIRED)
find_package(Threads REQUIRED)
find_package(assimp REQUIRED)
# The texture decoder of the dump layer's views is a plain system library to the user.
target_link_libraries(ase2bzm_lib INTERFACE TBB::tbb Threads::Threads assimp::assimp $<BUILD_INTERFACE:PkgConfig::STB>
                                            $<INSTALL_INTERFACE:stb>)
target_include_directories(ase2bzm_lib INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
                                                 $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_compile_features(ase2bzm_lib INTERFACE cxx_std_20)
set_target_properties(ase2bzm_lib PROPERTIES OUTPUT_NAME ase2bzm EXPORT_NAME ase2bzm_lib)
# A library built with the sanitizers calls their runtimes: every program that links it must link them too.
if(ASE2BZM_SANITIZE)
  target_link_options(ase2bzm_lib INTERFACE -fsanitize=address,undefined)
endif()
if(ASE2BZM_SANITIZE_THREAD)
  target_link_options(ase2bzm_lib INTERFACE -fsanitize=thread)
endif()

set(ASE2BZM_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ase2bzm)
install(TARGETS ase2bzm_lib EXPORT ase2bzmTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY include/ase2bzm DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT ase2bzmTargets NAMESPACE ase2bzm:: DESTINATION ${ASE2BZM_CMAKE_DIR})
configure_package_config_file(cmake/ase2bzmConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/ase2bzmConfig.cmake
                              INSTALL_DESTINATION ${ASE2BZM_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/ase2bzmConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ase2bzmConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/ase2bzmConfigVersion.cmake
              cmake/ase2bzmLevels.cmake
        DESTINATION ${ASE2BZM_CMAKE_DIR})

# The .pc file finds its prefix from where it lies, so that an install moved with --prefix still points home.
file(RELATIVE_PATH ASE2BZM_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(cmake/ase2bzm.pc.in ${CMAKE_CURRENT_BINARY_DIR}/ase2bzm.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ase2bzm.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
