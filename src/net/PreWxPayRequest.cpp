/*
 * Opens a payment by posting the item and quantity as integers, passed on without a range check
 * here.
 */
#include "net/PreWxPayRequest.h"

PreWxPayRequest::PreWxPayRequest(int item, int quantity)
    : HttpHelper::Request("/payment/preWxPay", HttpHelper::RequestType::POST) {
  addBodyKeyValue("tag", "PreWxPayRequest");
  addBodyKeyValue("item", item);
  addBodyKeyValue("quantity", quantity);
}
