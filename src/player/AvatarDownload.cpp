/*
 * Downloads a picture and turns its bytes into a texture. The call only queues the request; the
 * callback later checks the reply, decodes it and passes the texture to the caller. A caller
 * waiting on done needs its own way to notice failure, as done then never runs.
 */
#include "player/AvatarDownload.h"

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpResponse.h"
#include "engine/render/Texture2D.h"

namespace AvatarDownload {

void downloadImage(const std::string& url,
                   std::function<void(engine::RefPtr<engine::Texture2D>)> done) {
  auto request = engine::makeRef<engine::HttpRequest>();
  request->setUrl(url);
  request->setRequestType(engine::HttpRequest::Type::GET);
  // done is captured by value because this function returns before the reply arrives.
  request->setResponseCallback([done](engine::HttpClient*, engine::HttpResponse* response) {
    if (!response || !response->isSucceed()) return;
    const std::vector<char>* data = response->getResponseData();
    if (!data || data->empty()) return;
    auto texture = engine::makeRef<engine::Texture2D>();
    if (!texture->initWithImageData(reinterpret_cast<const unsigned char*>(data->data()),
                                    data->size())) {
      GR_LOGW("AvatarDownload: the picture does not decode");
      return;
    }
    if (done) done(texture);
  });
  engine::HttpClient::getInstance()->send(request);
}

}  // namespace AvatarDownload
