/*
 * Turns a Result into its six-digit text and into its HTTP status through two independent switches
 * that keep no state.
 */
#include "ReturnCodes.h"

namespace grserver {

// There is no default label, so a compiler that checks switches can report a Result added to the
// enumeration without a code here.
const char* returnCode(Result r) {
  switch (r) {
    case Result::OK:
      return "000000";
    case Result::BAD_REQUEST:
      return "100001";
    case Result::BAD_SIGNATURE:
      return "100002";
    case Result::BODY_TOO_LARGE:
      return "100003";
    case Result::NOT_FOUND:
      return "100004";
    case Result::METHOD_NOT_ALLOWED:
      return "100005";
    case Result::IDENTITY_REFUSED:
      return "200001";
    case Result::LOGIN_REFUSED:
      return "200002";
    case Result::TOKEN_REFUSED:
      return "200003";
    case Result::BAD_PLAYER_DATA:
      return "300001";
    case Result::SERVER_ERROR:
      return "500001";
  }
  return "500001";
}

int httpStatus(Result r) {
  switch (r) {
    case Result::OK:
      return 200;
    case Result::BAD_REQUEST:
    case Result::BAD_PLAYER_DATA:
      return 400;
    case Result::BAD_SIGNATURE:
    case Result::IDENTITY_REFUSED:
    case Result::LOGIN_REFUSED:
    case Result::TOKEN_REFUSED:
      return 401;
    case Result::BODY_TOO_LARGE:
      return 413;
    case Result::NOT_FOUND:
      return 404;
    case Result::METHOD_NOT_ALLOWED:
      return 405;
    case Result::SERVER_ERROR:
      return 500;
  }
  // Reached by a value outside the enumeration alone; it then counts as a server error, just as
  // returnCode() treats it.
  return 500;
}

}  // namespace grserver
