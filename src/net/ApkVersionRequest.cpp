/*
 * Asks for the newest version; the installed one already travels in the base's "appVersion"
 * member.
 */
#include "net/ApkVersionRequest.h"

ApkVersionRequest::ApkVersionRequest() : HttpHelper::Request("/config/apkVersion", HttpHelper::RequestType::POST) {
  addBodyKeyValue("tag", "ApkVersionRequest");
}
