// Asks the server to prepare a WeChat payment. "/payment/preWxPay"
#pragma once
#include <string>

#include "net/HttpHelper.h"

class PreWxPayRequest : public HttpHelper::Request {
 public:
  PreWxPayRequest(int item, int quantity);
};
