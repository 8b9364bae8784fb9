# The build settings as one generated header, "wagetick/build_info.hpp", reached by linking the
# INTERFACE library wagetick_build_info. configure_file rewrites the header only when its text
# changes, so a re-configure with the same settings recompiles nothing.

# The service origin goes into the content policy as one source expression, so it must be a bare
# origin: scheme, host and optional port, nothing that could end or add a directive.
if(NOT WAGETICK_SERVICE_ORIGIN MATCHES "^https?://[A-Za-z0-9.-]+(:[0-9]+)?$" AND
   NOT WAGETICK_SERVICE_ORIGIN MATCHES "^https?://\\[[0-9A-Fa-f:]+\\](:[0-9]+)?$")
  message(FATAL_ERROR "WAGETICK_SERVICE_ORIGIN must be an origin such as https://api.example.com, got '${WAGETICK_SERVICE_ORIGIN}'")
endif()

# AppStream and the man pages show these addresses, and the metadata file is XML: https only,
# nothing that could end an attribute or an element.
foreach(setting WAGETICK_HOME_PAGE WAGETICK_SCREENSHOT_URL)
  if(NOT ${setting} MATCHES "^https://[A-Za-z0-9.-]+(:[0-9]+)?(/[A-Za-z0-9._~%/-]*)?$")
    message(FATAL_ERROR "${setting} must be an https URL such as https://example.com/path, got '${${setting}}'")
  endif()
endforeach()

# A setting becomes the body of a C++ string literal: backslashes and quotes escaped; a line break
# or a tab is refused rather than guessed at.
function(wagetick_string_literal_body out variable)
  set(value "${${variable}}")
  if(value MATCHES "[\n\r\t]")
    message(FATAL_ERROR "${variable} must be one line without tabs, got '${value}'")
  endif()
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

wagetick_string_literal_body(WAGETICK_BUILD_VERSION PROJECT_VERSION)
wagetick_string_literal_body(WAGETICK_BUILD_SERVICE_ORIGIN WAGETICK_SERVICE_ORIGIN)
wagetick_string_literal_body(WAGETICK_BUILD_OPERATOR_NAME WAGETICK_OPERATOR_NAME)
wagetick_string_literal_body(WAGETICK_BUILD_SUPPORT_EMAIL WAGETICK_SUPPORT_EMAIL)
wagetick_string_literal_body(WAGETICK_BUILD_HOME_PAGE WAGETICK_HOME_PAGE)

set(WAGETICK_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_info.hpp.in ${WAGETICK_GENERATED_DIR}/wagetick/build_info.hpp @ONLY)

add_library(wagetick_build_info INTERFACE)
target_include_directories(wagetick_build_info INTERFACE ${WAGETICK_GENERATED_DIR})
