# Precompiled headers without per-target lists: every target that reaches Qt gets the set of its
# kind, compiled once by a donor target and reused (REUSE_FROM). The kind follows what the target
# links (with or without Qt Widgets) and where it lies (tests/ adds GoogleTest), so a
# layer below the widgets sees no widget header it does not include itself.

set(MORVEL_PCH_GUI
  <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory> <optional>
  <stdexcept> <string> <utility> <vector>
  <QByteArray> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QGuiApplication> <QImage>
  <QList> <QPainter> <QPointer> <QRect> <QSettings> <QString> <QStringList> <QTimer>)
set(MORVEL_PCH_WIDGETS ${MORVEL_PCH_GUI}
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox>
  <QHBoxLayout> <QLabel> <QLineEdit> <QMdiArea> <QMdiSubWindow> <QMenu> <QPushButton>
  <QRadioButton> <QScrollBar> <QTabWidget> <QVBoxLayout> <QWidget>)
set(MORVEL_PCH_TEST_GUI ${MORVEL_PCH_GUI} <QTemporaryDir> <gtest/gtest.h>)
set(MORVEL_PCH_TEST_WIDGETS ${MORVEL_PCH_WIDGETS} <QTemporaryDir> <gtest/gtest.h>)

# Every target defined in dir and below.
function(morvel_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    morvel_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The Qt modules whose headers target sees (its own links and, through them, the public links of
# the project's libraries), and whether any of them sets a feature macro of the C library (such a
# target cannot take a header compiled without it).
function(morvel_qt_reached target out_modules out_feature_macros)
  set(reached)
  set(feature_macros OFF)
  get_target_property(pending ${target} LINK_LIBRARIES)
  if(NOT pending)
    set(pending)
  endif()
  set(seen)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR current MATCHES "^\\$<LINK_ONLY:")
      continue()
    endif()
    list(APPEND seen ${current})
    if(current MATCHES "^Qt6::(Core|Gui|Widgets)$")
      list(APPEND reached ${CMAKE_MATCH_1})
    endif()
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(options ${current} INTERFACE_COMPILE_OPTIONS)
    get_target_property(definitions ${current} INTERFACE_COMPILE_DEFINITIONS)
    if("${options};${definitions}" MATCHES "(^|;)(-D)?_(DEFAULT|GNU|XOPEN|POSIX_C|BSD)_SOURCE")
      set(feature_macros ON)
    endif()
    get_target_property(imported ${current} IMPORTED)
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(NOT imported AND interface)
      list(APPEND pending ${interface})
    endif()
  endwhile()
  set(${out_modules} ${reached} PARENT_SCOPE)
  set(${out_feature_macros} ${feature_macros} PARENT_SCOPE)
endfunction()

function(morvel_precompile_headers)
  set(empty ${CMAKE_BINARY_DIR}/morvel_pch_empty.cpp)
  file(WRITE ${empty} "")
  # The test sets only where tests are built: a build without them (the fuzz build) has no
  # GoogleTest to take options from.
  set(kinds GUI WIDGETS)
  if(TARGET GTest::gtest)
    list(APPEND kinds TEST_GUI TEST_WIDGETS)
  endif()
  foreach(kind IN LISTS kinds)
    string(TOLOWER "morvel_pch_${kind}" donor)
    add_library(${donor} STATIC ${empty})
    set_target_properties(${donor} PROPERTIES AUTOMOC OFF)
    # Only the include directories: a header compiled with a macro the target does not define
    # (QT_WIDGETS_LIB, say) would not be used.
    set(modules Core Gui)
    if(kind MATCHES "WIDGETS")
      list(APPEND modules Widgets)
    endif()
    foreach(module IN LISTS modules)
      target_include_directories(${donor} SYSTEM PRIVATE
        $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_compile_definitions(${donor} PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
    target_compile_options(${donor} PRIVATE
      $<TARGET_PROPERTY:Qt6::Core,INTERFACE_COMPILE_OPTIONS>)
    if(kind MATCHES "TEST")
      target_compile_options(${donor} PRIVATE
        $<TARGET_PROPERTY:GTest::gtest,INTERFACE_COMPILE_OPTIONS> ${MORVEL_TEST_COMPILE_OPTIONS})
    endif()
    target_precompile_headers(${donor} PRIVATE ${MORVEL_PCH_${kind}})
  endforeach()

  morvel_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$"
       OR target MATCHES "^morvel_pch_"
       # The libFuzzer programs build with their own instrumentation, only under clang.
       OR target MATCHES "_fuzzer$")
      continue()
    endif()
    morvel_qt_reached(${target} reached feature_macros)
    if(NOT "Gui" IN_LIST reached OR feature_macros)
      continue()
    endif()
    set(kind GUI)
    if("Widgets" IN_LIST reached)
      set(kind WIDGETS)
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    if(dir MATCHES "^${CMAKE_SOURCE_DIR}/tests(/|$)")
      set(kind TEST_${kind})
    endif()
    string(TOLOWER "morvel_pch_${kind}" donor)
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${donor})
  endforeach()
endfunction()
