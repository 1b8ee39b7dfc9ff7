# Build-time settings of the game, written into a generated header. Each one
# can be overridden at run time by the environment variable of the same name
# (see src/bridge/BuildSettings.h).
set(GUMMYRACE_SERVER_URL "http://127.0.0.1:8642" CACHE STRING "Game server base address")
set(GUMMYRACE_SHARE_URL "http://127.0.0.1:8642" CACHE STRING "Share page base address")
# A development value only; the development server reads the same setting.
set(GUMMYRACE_SHARED_SECRET "gummyrace-dev-secret" CACHE STRING "20-byte shared secret (development value)")
# The key of the desktop social stand-in's identities (development value, at
# least 16 bytes); the development server accepts only identities made with it.
set(GUMMYRACE_DEV_IDENTITY_KEY "gummyrace-dev-identity-key" CACHE STRING "Development identity key, at least 16 bytes (development value)")
set(GUMMYRACE_AD_APP_ID "dev-ad-app" CACHE STRING "Advertising SDK application id")
set(GUMMYRACE_AD_BANNER_ID "dev-banner" CACHE STRING "Advertising banner unit id")
set(GUMMYRACE_AD_INTERSTITIAL_ID "dev-interstitial" CACHE STRING "Advertising interstitial unit id")
# The chance, in percent, that a banner or an interstitial shows while the
# game server has not answered with its own rates.
set(GUMMYRACE_AD_BANNER_RATE "10" CACHE STRING "Banner rate in percent before the server answers (0 to 100)")
set(GUMMYRACE_AD_INTERSTITIAL_RATE "10" CACHE STRING "Interstitial rate in percent before the server answers (0 to 100)")
set(GUMMYRACE_BILLING_PUBLIC_KEY "" CACHE STRING "Billing public key (base64 RSA, 392 characters)")
set(GUMMYRACE_VERSION_CODE "1" CACHE STRING "Version code")
set(GUMMYRACE_CHANNEL "desktop" CACHE STRING "Publishing channel")

# A release build talks to a server off this machine only over https (with
# the peer's certificate and host name checked); plain http elsewhere is for
# development and must be asked for.
option(GUMMYRACE_ALLOW_INSECURE_SERVER
       "Allow a plain-http game server off the loopback address in a release build (development only)" OFF)
include(${CMAKE_CURRENT_LIST_DIR}/ServerAddress.cmake)
gr_server_address_problem("${GUMMYRACE_SERVER_URL}" _gr_server_problem)
if(_gr_server_problem AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT GUMMYRACE_ALLOW_INSECURE_SERVER)
  message(FATAL_ERROR "GUMMYRACE_SERVER_URL '${GUMMYRACE_SERVER_URL}': ${_gr_server_problem} "
                      "(or set GUMMYRACE_ALLOW_INSECURE_SERVER=ON for a development build)")
endif()
if(GUMMYRACE_ALLOW_INSECURE_SERVER OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(GR_BUILD_ALLOW_INSECURE_SERVER 1)
else()
  set(GR_BUILD_ALLOW_INSECURE_SERVER 0)
endif()

string(LENGTH "${GUMMYRACE_SHARED_SECRET}" _gr_secret_len)
if(NOT _gr_secret_len EQUAL 20)
  message(FATAL_ERROR "GUMMYRACE_SHARED_SECRET must be 20 bytes, got ${_gr_secret_len}")
endif()

string(LENGTH "${GUMMYRACE_DEV_IDENTITY_KEY}" _gr_identity_len)
if(_gr_identity_len LESS 16)
  message(FATAL_ERROR "GUMMYRACE_DEV_IDENTITY_KEY must be at least 16 bytes, got ${_gr_identity_len}")
endif()

string(LENGTH "${GUMMYRACE_BILLING_PUBLIC_KEY}" _gr_billing_key_len)
if(_gr_billing_key_len GREATER 0 AND NOT _gr_billing_key_len EQUAL 392)
  message(WARNING "GUMMYRACE_BILLING_PUBLIC_KEY should be the 392-character base64 key, got ${_gr_billing_key_len} characters")
endif()

foreach(_gr_rate GUMMYRACE_AD_BANNER_RATE GUMMYRACE_AD_INTERSTITIAL_RATE)
  if(NOT "${${_gr_rate}}" MATCHES "^[0-9]+$" OR ${${_gr_rate}} GREATER 100)
    message(FATAL_ERROR "${_gr_rate} must be a whole number from 0 to 100, got '${${_gr_rate}}'")
  endif()
endforeach()

set(GR_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in
               ${GR_GENERATED_DIR}/GeneratedBuildSettings.h @ONLY)
