/*
 * Exercises the Util helpers that work on scene nodes and on downloaded pictures. The node tests
 * build small trees and read the properties back. The download test answers requests from a local
 * server, lets completions cross over through the main-thread queue, and drains that queue itself
 * because no main loop runs here.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "core/Util.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "unit/engine/net/TestHttpServer.h"

TEST(UtilNode, ScaleToSizeDrawsTheNodeAtExactlyThatSize) {
  struct Case {
    float contentW, contentH, wantW, wantH, scaleX, scaleY;
  };
  const Case cases[] = {
      {100, 50, 200, 25, 2.0f, 0.5f},
      {100, 50, 100, 50, 1.0f, 1.0f},
      {0, 50, 200, 100, 1.0f, 2.0f},  // no width: the horizontal scale stays
  };
  for (const Case& c : cases) {
    auto node = engine::Node::create();
    node->setContentSize(engine::Size(c.contentW, c.contentH));
    // The expected scale is wanted size over content size, so 100 x 50 drawn at 200 x 25 gives 2.0
    // and 0.5.
    Util::scaleToSize(node.get(), c.wantW, c.wantH);
    EXPECT_FLOAT_EQ(node->getScaleX(), c.scaleX);
    EXPECT_FLOAT_EQ(node->getScaleY(), c.scaleY);
  }
  // A null node has to be accepted and ignored.
  Util::scaleToSize(nullptr, 1, 1);
}

TEST(UtilNode, CascadeOpacityReachesEveryDescendant) {
  auto root = engine::Node::create();
  auto child = engine::Node::create();
  auto grandChild = engine::Node::create();
  auto sibling = engine::Node::create();
  child->addChild(grandChild);
  root->addChild(child);
  root->addChild(sibling);
  // The pass with true comes second, so each node has to change from the false set just before,
  // whatever its default was.
  for (bool enabled : {false, true}) {
    Util::setCascadeOpacityEnabledRecursively(root.get(), enabled);
    for (engine::Node* n : {root.get(), child.get(), grandChild.get(), sibling.get()}) {
      EXPECT_EQ(n->isCascadeOpacityEnabled(), enabled);
    }
  }
}

// Downloads from a server on the loopback interface; completions arrive
// through the main-thread queue, which the test drains.
TEST(UtilNode, DownloadImageDeliversOnlyDecodedPictures) {
  const std::string png = engine::FileUtils::getInstance()->getStringFromFile(std::string(GR_TEST_SOURCE_DIR) +
                                                                              "/fixtures/foundations/avatar.png");
  ASSERT_FALSE(png.empty());
  // The same picture declaring 20000 x 20000 pixels: refused from its header.
  std::string huge = png;
  // A PNG keeps its width at byte 16 and its height at byte 20, both big-endian, and 0x4e20 is
  // 20000. The explicit length of 4 is needed because the literal starts with zero bytes.
  for (size_t at : {size_t(16), size_t(20)}) huge.replace(at, 4, std::string("\0\0\x4e\x20", 4));
  testutil::TestHttpServer server([&](const testutil::TestHttpServer::Request& req) {
    testutil::TestHttpServer::Response r;
    if (req.path == "/avatar.png") {
      r.body = png;
    } else if (req.path == "/huge.png") {
      r.body = huge;
    } else if (req.path == "/long.png") {
      // The body starts with a valid picture and exceeds the limit by that picture's size, so
      // length is the only reason to refuse it.
      r.body = png + std::string(Util::MAX_PICTURE_BYTES, '\0');
    } else if (req.path == "/text") {
      r.body = "hello";
    } else if (req.path == "/missing") {
      r.status = 404;
      // The body is a good picture, so the status alone must stop the delivery.
      r.body = png;
    }
    return r;
  });
  const std::string base = server.url("");

  std::vector<std::string> delivered;
  engine::RefPtr<engine::Texture2D> texture;
  auto record = [&](const char* name) {
    // The name is captured by value because the parameter is gone once record returns; the two
    // results are shared by reference.
    return [&delivered, &texture, name](engine::RefPtr<engine::Texture2D> t) {
      delivered.push_back(name);
      texture = t;
    };
  };
  // Queued requests complete in order, so the last one marks the end.
  Util::downloadImage(base + "/empty", record("empty"));
  Util::downloadImage(base + "/text", record("text"));
  Util::downloadImage(base + "/missing", record("missing"));
  Util::downloadImage("http://127.0.0.1:1/closed", record("closed"));
  Util::downloadImage(base + "/huge.png", record("huge"));
  Util::downloadImage(base + "/long.png", record("long"));
  Util::downloadImage(base + "/avatar.png", record("avatar"));

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The loop ends at the first delivery or after 30 seconds, so a lost completion fails the test
  // rather than hanging it.
  while (delivered.empty() && std::chrono::steady_clock::now() < deadline) {
    engine::MainThreadQueue::instance().drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The client goes first, then one more drain runs completions still in the queue while the
  // captured locals exist.
  engine::HttpClient::destroyInstance();
  engine::MainThreadQueue::instance().drain();

  EXPECT_EQ(delivered, std::vector<std::string>{"avatar"});
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->getPixelsWide(), 2);
  EXPECT_EQ(texture->getPixelsHigh(), 3);
}
