// The "returnCode" values the server answers with. "000000" is the only
// success; every other code means the request changed nothing.
#pragma once

namespace grserver {

enum class Result {
  OK,
  BAD_REQUEST,         // not a JSON object, too deep, a member missing or of the wrong type
  BAD_SIGNATURE,       // "sign" missing or not the signature of the body
  BODY_TOO_LARGE,      // more than the body limit
  NOT_FOUND,           // no such endpoint
  METHOD_NOT_ALLOWED,  // endpoints take POST only, pictures GET only
  IDENTITY_REFUSED,    // the social identity did not verify
  LOGIN_REFUSED,       // unknown account name or wrong password
  TOKEN_REFUSED,       // no token, a wrong or expired one, or one of another account
  BAD_PLAYER_DATA,     // an upload whose member is not of its form or out of range
  SERVER_ERROR,        // the store failed; nothing was changed
};

// The six-digit text sent as "returnCode".
const char* returnCode(Result r);
// The HTTP status that goes with it (the client reads only the return code).
int httpStatus(Result r);

}  // namespace grserver
