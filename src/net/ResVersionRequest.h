// Reports the content versions; the server may answer with newer content. "/config/resVersion"
#pragma once
#include <string>

#include "net/HttpHelper.h"

class ResVersionRequest : public HttpHelper::Request {
 public:
  ResVersionRequest(int lvlVersion, int tasksVersion, int propsVersion, int localizationVersion, int lanCode);
};
