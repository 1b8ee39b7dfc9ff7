/*
 * Exercises HttpClient over loopback sockets, with a normal test server for ordinary answers and
 * raw listeners or hostile servers for failures. A request's callback normally runs when the test
 * thread drains MainThreadQueue, so a test has to pump or drain before it reads an outcome. The
 * client is a singleton, and the fixture destroys it after each test so that time-outs and
 * requests don't leak into the next one.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/base/MainThreadQueue.h"
#include "engine/net/HttpClient.h"
#include "unit/engine/net/HostileServer.h"
#include "unit/engine/net/TestHttpServer.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::RefPtr;

namespace {
// What a completion saw.
struct Result {
  bool done = false;
  bool succeed = false;
  long code = 0;
  std::string body;
  std::string error;
  std::string tag;
  // A default id matches no running thread, so the thread checks fail if the callback never ran.
  std::thread::id thread;
};

// Runs the main-thread queue until `pred` holds; network tests must wait,
// but never longer than this bound.
template <class Pred>
bool pumpUntil(Pred pred, int seconds = 20) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // The condition is tested before the clock, so one that already holds returns true without
  // draining anything.
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Callbacks run here, on the calling thread, which is why tests read their results without a
    // lock.
    engine::MainThreadQueue::instance().drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Builds a request whose callback copies the outcome into `out`. Only the bare pointer is
// captured, so the Result must stay alive and at the same address until the completion has run.
RefPtr<HttpRequest> request(const std::string& url, HttpRequest::Type type, Result* out, const std::string& tag = "") {
  RefPtr<HttpRequest> r(new HttpRequest());
  r->setUrl(url);
  r->setRequestType(type);
  r->setTag(tag);
  r->setResponseCallback([out](HttpClient* client, HttpResponse* resp) {
    EXPECT_EQ(client, HttpClient::getInstance());
    out->done = true;
    out->succeed = resp->isSucceed();
    out->code = resp->getResponseCode();
    out->body.assign(resp->getResponseData()->begin(), resp->getResponseData()->end());
    out->error = resp->getErrorBuffer();
    out->tag = resp->getHttpRequest()->getTag();
    out->thread = std::this_thread::get_id();
  });
  return r;
}

// A listening loopback socket; `backlog` connections wait for accept().
struct RawListener {
  int fd = -1;
  int port = 0;
  // Nothing here ever calls accept(): the kernel completes handshakes up to the backlog, and a
  // connected client then waits for an answer that doesn't come.
  explicit RawListener(int backlog) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, backlog);
    // The port was left at 0 for bind, so the kernel picked a free one and it has to be read back.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~RawListener() {
    if (fd >= 0) ::close(fd);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
};

class HttpClientTest : public ::testing::Test {
 protected:
  using Req = testutil::TestHttpServer::Request;
  using Res = testutil::TestHttpServer::Response;

  // Serves every fixture request by method and path. Calls can overlap, so the counters it shares
  // with the tests are atomic.
  Res handle(const Req& req) {
    if (req.method == "POST" && req.path == "/echo") {
      // The test sends "X-Tag", so this lookup relies on the server's header map not keeping the
      // case as sent.
      auto tag = req.headers.find("x-tag");
      // Header value and body come back in one string, so a single comparison shows that both
      // reached the server.
      return {200, (tag == req.headers.end() ? "" : tag->second) + ":" + req.body};
    }
    if (req.path == "/hello") return {200, "hello"};
    if (req.path == "/fail") return {500, "{\"error\":\"boom\"}"};
    if (req.path.rfind("/n/", 0) == 0) {
      int now = ++concurrent;
      int seen = maxConcurrent.load();
      // Raises the maximum without losing a concurrent update. With now 3 and seen 2 it stores 3;
      // if another thread stored 4 first, the failed exchange reloads seen as 4 and the loop ends.
      while (now > seen && !maxConcurrent.compare_exchange_weak(seen, now)) {
      }
      // Earlier requests take longer, so only a strict queue completes in order.
      int n = std::stoi(req.path.substr(3));
      // /n/0 sleeps 50 ms, /n/4 sleeps 10 ms, and from /n/5 on the max keeps the delay at 0
      // instead of going negative.
      std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, 50 - 10 * n)));
      --concurrent;
      return {200, req.path.substr(3)};
    }
    return {404, "not found"};
  }
  // Runs while the fixture's server still exists but after the test body's locals are gone, so
  // requests need to complete before the body returns.
  void TearDown() override { HttpClient::destroyInstance(); }
  std::string url(const std::string& path) const { return server.url(path); }

  std::atomic<int> concurrent{0};
  std::atomic<int> maxConcurrent{0};
  // Declared after the counters, so it is built once they exist and destroyed before them; its
  // handler reaches both through `this`.
  testutil::TestHttpServer server{[this](const Req& r) { return handle(r); }};
};
}  // namespace

TEST_F(HttpClientTest, AnswersOfAnyStatusArriveWithBodyOnTheMainThread) {
  Result post, get, fail;
  // The POST takes the immediate path and the two GETs take the queue, so both ways of sending are
  // covered.
  auto r = request(url("/echo"), HttpRequest::Type::POST, &post, "tag-1");
  r->setHeaders({"X-Tag: abc", "Content-Type: application/json"});
  const std::string body = "{\"k\":\"" + std::string(5000, 'x') + "\"}";
  r->setRequestData(body.data(), body.size());
  HttpClient::getInstance()->sendImmediate(r);
  HttpClient::getInstance()->send(request(url("/hello"), HttpRequest::Type::GET, &get));
  HttpClient::getInstance()->send(request(url("/fail"), HttpRequest::Type::GET, &fail));
  ASSERT_TRUE(pumpUntil([&] { return post.done && get.done && fail.done; }));

  EXPECT_TRUE(post.succeed);
  EXPECT_EQ(post.code, 200);
  EXPECT_EQ(post.body, "abc:" + body);
  EXPECT_EQ(post.tag, "tag-1");
  EXPECT_EQ(post.thread, std::this_thread::get_id());
  EXPECT_EQ(get.body, "hello");
  // A server error is still a completed exchange: status and body are there.
  EXPECT_TRUE(fail.succeed);
  EXPECT_EQ(fail.code, 500);
  EXPECT_EQ(fail.body, "{\"error\":\"boom\"}");
  EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
}

TEST_F(HttpClientTest, TransportFailuresCarryTheErrorText) {
  int closedPort;
  {
    // When this scope ends nothing listens on the port any more, so connecting to it is refused.
    // The number has to be copied out first.
    RawListener gone(1);
    closedPort = gone.port;
  }
  // Backlog 0 holds one unaccepted connection; fill it so further
  // handshakes get no answer and the connect times out.
  RawListener full(0);
  std::vector<int> fillers;
  for (int i = 0; i < 4; ++i) {
    // Non-blocking, because connect() on a full backlog would otherwise hold up the test itself.
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(full.port));
    ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    fillers.push_back(s);
  }
  // Gives the handshakes time to occupy the backlog before the client tries to connect.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Accepts (by the kernel) but never answers: the read timeout ends it.
  RawListener silent(16);

  HttpClient* c = HttpClient::getInstance();
  // Low limits let the two time-out cases end well inside pumpUntil's 20 seconds.
  c->setTimeoutForConnect(1);
  c->setTimeoutForRead(1);
  struct Case {
    const char* name;
    std::string url;
    const char* errorPart;
  };
  // The fragments "onnect" and "rotocol" leave out the first letter so that they match with or
  // without a capital.
  const Case cases[] = {
      {"refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/", "onnect"},
      {"connect timeout", full.url(), "Timeout"},
      {"read timeout", silent.url(), "too slow"},
      {"not a web address", "file:///etc/passwd", "rotocol"},
  };
  // Sized before the requests are made, because each one keeps a pointer to its element and growth
  // would move them.
  std::vector<Result> results(std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    c->sendImmediate(request(cases[i].url, HttpRequest::Type::GET, &results[i]));
  ASSERT_TRUE(pumpUntil([&] {
    for (auto& r : results)
      if (!r.done) return false;
    return true;
  }));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_FALSE(results[i].succeed);
    // No HTTP answer arrived, so there is no status to report and the code stays 0.
    EXPECT_EQ(results[i].code, 0);
    EXPECT_TRUE(results[i].body.empty());
    EXPECT_NE(results[i].error.find(cases[i].errorPart), std::string::npos) << results[i].error;
    EXPECT_EQ(results[i].thread, std::this_thread::get_id());
  }
  for (int s : fillers) ::close(s);
}

TEST_F(HttpClientTest, TwentyImmediateRequestsAllCompleteOnTheMainThread) {
  std::vector<Result> results(20);
  // Bodies repeat every five requests but tags are unique: request 7 must get body "2" and tag
  // "7", which shows that each answer is paired with its own request.
  for (int i = 0; i < 20; ++i)
    HttpClient::getInstance()->sendImmediate(
        request(url("/n/" + std::to_string(i % 5)), HttpRequest::Type::GET, &results[i], std::to_string(i)));
  ASSERT_TRUE(pumpUntil([&] {
    for (auto& r : results)
      if (!r.done) return false;
    return true;
  }));
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(results[i].succeed);
    EXPECT_EQ(results[i].body, std::to_string(i % 5));
    EXPECT_EQ(results[i].tag, std::to_string(i));
    EXPECT_EQ(results[i].thread, std::this_thread::get_id());
  }
  EXPECT_GT(maxConcurrent.load(), 1);  // they really ran side by side
}

TEST_F(HttpClientTest, QueuedRequestsRunOneAtATimeInOrder) {
  std::vector<std::string> order;
  for (int i = 0; i < 6; ++i) {
    RefPtr<HttpRequest> r(new HttpRequest());
    r->setUrl(url("/n/" + std::to_string(i)));
    r->setRequestType(HttpRequest::Type::GET);
    // Appending needs no lock, since the callbacks run one after another on the thread that pumps.
    r->setResponseCallback([&order](HttpClient*, HttpResponse* resp) {
      order.emplace_back(resp->getResponseData()->begin(), resp->getResponseData()->end());
    });
    HttpClient::getInstance()->send(r);
  }
  ASSERT_TRUE(pumpUntil([&] { return order.size() == 6; }));
  EXPECT_EQ(order, (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
  // Ordered completions alone could come from sorting finished answers; a maximum of 1 shows that
  // the requests never overlapped at the server.
  EXPECT_EQ(maxConcurrent.load(), 1);
}

TEST_F(HttpClientTest, ShutdownCompletesEverythingWithAnError) {
  RawListener silent(16);
  HttpClient* c = HttpClient::getInstance();
  // Far longer than the test runs, so the failures below come from the shutdown and not from a
  // time-out.
  c->setTimeoutForRead(120);
  std::vector<Result> queued(4), immediate(2);
  // The queue runs one request at a time, so shutdown meets queued requests that have not started
  // as well as transfers in flight.
  for (auto& r : queued) c->send(request(silent.url(), HttpRequest::Type::GET, &r));
  for (auto& r : immediate) c->sendImmediate(request(silent.url(), HttpRequest::Type::GET, &r));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let transfers start
  int completions = 0;
  // Completions run inside destroyInstance, while the client still exists.
  HttpClient::destroyInstance();
  for (auto* list : {&queued, &immediate}) {
    for (auto& r : *list) {
      EXPECT_TRUE(r.done);
      EXPECT_FALSE(r.succeed);
      EXPECT_FALSE(r.error.empty());
      completions += r.done;
    }
  }
  EXPECT_EQ(completions, 6);
  // Completions already posted for the old client do nothing now.
  engine::MainThreadQueue::instance().drain();
  EXPECT_EQ(completions, 6);
}

namespace {
// Compresses in a single deflate call, which works because the output buffer is sized for the
// worst case beforehand and trimmed afterwards.
std::string gzipOf(const std::string& plain) {
  z_stream z{};
  // Adding 16 to the window bits of 15 selects a gzip wrapper instead of a zlib one, matching the
  // "Content-Encoding: gzip" header sent with the data.
  deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  // deflateBound depends on the parameters just set, so it has to follow deflateInit2.
  std::string out(deflateBound(&z, plain.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}
}  // namespace

// A request's time-out is a deadline for the whole exchange: a server that
// trickles its answer, or accepts and says nothing, ends in a failure at the
// deadline, not when it pleases.
TEST_F(HttpClientTest, EveryExchangeEndsByItsDeadline) {
  using testutil::HostileServer;
  // At one byte per 200 ms the announced 100000 bytes would take 20000 seconds. Data keeps
  // arriving, so a limit on idle time alone would not end this exchange.
  HostileServer drip(HostileServer::trickle(std::chrono::milliseconds(200)));
  HostileServer silent(HostileServer::silence());
  HttpClient* c = HttpClient::getInstance();
  // Both client-wide limits lie well above the request's own 2, so passing in time shows that the
  // request's value is the one applied.
  c->setTimeoutForConnect(30);
  c->setTimeoutForRead(60);
  struct Case {
    const char* name;
    std::string url;
    bool immediate;
  };
  const Case cases[] = {{"one byte at a time", drip.url(), true},
                        {"says nothing", silent.url(), true},
                        {"says nothing, queued", silent.url(), false}};
  std::vector<Result> results(std::size(cases));
  const auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto r = request(cases[i].url, HttpRequest::Type::GET, &results[i]);
    r->setTimeout(2);
    if (cases[i].immediate)
      c->sendImmediate(r);
    else
      c->send(r);
  }
  ASSERT_TRUE(pumpUntil([&] {
    for (auto& r : results)
      if (!r.done) return false;
    return true;
  }));
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Run one after another, three 2-second deadlines would take about 6 seconds, so this bound also
  // requires the exchanges to overlap.
  EXPECT_LT(took, 5.0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_FALSE(results[i].succeed);
    EXPECT_NE(results[i].error.find("within 2 s"), std::string::npos) << results[i].error;
    // The dripping server has delivered several bytes by the deadline, yet a failed exchange must
    // not expose a partial body.
    EXPECT_TRUE(results[i].body.empty());
  }
}

// Answers are limited in size as sent and after decompression: an answer
// announcing too much, one that keeps coming without announcing its size, a
// small compressed answer that inflates to 64 MiB, and a flood of headers all
// fail the transfer; an answer of exactly the limit arrives whole.
TEST_F(HttpClientTest, AnswersLargerThanTheLimitFail) {
  using testutil::HostileServer;
  const auto send = HostileServer::sendAll;
  // 1 << 20 is 1048576, the number the expected error texts spell out; change them together.
  const size_t limit = 1 << 20;
  const std::string bomb = gzipOf(std::string(size_t(64) << 20, '\0'));
  // The compressed form must stay far below the limit, so that only counting the inflated bytes
  // can make that case fail.
  ASSERT_LT(bomb.size(), limit / 4);
  struct Case {
    const char* name;
    HostileServer::Behaviour serve;
    bool succeeds;
    const char* errorPart;
  };
  // The behaviours capture limit, bomb and send by reference. That holds because each server is
  // destroyed inside the loop, before those locals.
  const Case cases[] = {
      {"announced too large",
       [&](int fd, const std::atomic<bool>&) {
         // One byte over the limit is announced and no body follows, so the failure has to come
         // from the header.
         send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(limit + 1) + "\r\n\r\n");
       },
       false, "larger than 1048576 bytes"},
      {"chunked past the limit",
       [&](int fd, const std::atomic<bool>&) {
         send(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
         // Chunk sizes are hexadecimal: 10000 is 65536 bytes. Sixteen chunks reach the limit
         // exactly and the seventeenth passes it; the loop stops early once the client hangs up.
         const std::string chunk = "10000\r\n" + std::string(0x10000, 'y') + "\r\n";
         for (int i = 0; i < 40 && send(fd, chunk); ++i) {
         }
       },
       false, "larger than 1048576 bytes"},
      {"compressed bomb",
       [&](int fd, const std::atomic<bool>&) {
         send(fd, "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) +
                      "\r\n\r\n" + bomb);
       },
       false, "larger than 1048576 bytes"},
      {"headers without end",
       [&](int fd, const std::atomic<bool>&) {
         send(fd, "HTTP/1.1 200 OK\r\n");
         // Each line is 112 bytes, so all 4000 come to 448000, less than the body limit. The
         // transfer must therefore fail on a limit for headers, and the blank line that would end
         // them is never sent.
         for (int i = 0; i < 4000 && send(fd, "X-Filler: " + std::string(100, 'h') + "\r\n"); ++i) {
         }
       },
       false, "headers"},
      {"exactly the limit",
       [&](int fd, const std::atomic<bool>&) {
         send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(limit) + "\r\n\r\n" + std::string(limit, 'z'));
       },
       true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh server for each case; its destructor joins the connection threads before the next
    // case begins.
    HostileServer server(c.serve);
    Result res;
    auto r = request(server.url(), HttpRequest::Type::GET, &res);
    r->setMaxResponseSize(limit);
    r->setTimeout(20);
    HttpClient::getInstance()->sendImmediate(r);
    ASSERT_TRUE(pumpUntil([&] { return res.done; }));
    EXPECT_EQ(res.succeed, c.succeeds) << res.error;
    if (c.succeeds) {
      EXPECT_EQ(res.body.size(), limit);
    } else {
      EXPECT_NE(res.error.find(c.errorPart), std::string::npos) << res.error;
      EXPECT_TRUE(res.body.empty());
    }
  }
}

// Work on an answer that must not hold up a frame runs on the worker that
// fetched it, before the completion reaches the main thread.
TEST_F(HttpClientTest, AResponseProcessorRunsOnTheWorkerBeforeTheCompletion) {
  Result res;
  std::thread::id processedOn;
  auto r = request(url("/hello"), HttpRequest::Type::GET, &res);
  r->setResponseProcessor([&](HttpResponse* resp) {
    processedOn = std::this_thread::get_id();
    // The body is edited in place, so the completion callback sees the changed bytes.
    std::vector<char>* body = resp->getResponseData();
    // toupper is undefined for negative values other than EOF, and char may be signed, hence the
    // cast to unsigned char first.
    for (char& ch : *body) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  });
  HttpClient::getInstance()->send(r);
  ASSERT_TRUE(pumpUntil([&] { return res.done; }));
  EXPECT_EQ(res.body, "HELLO");
  // A default id means no thread, so this check shows that the processor ran at all; the next one
  // shows that it ran off the main thread.
  EXPECT_NE(processedOn, std::thread::id());
  EXPECT_NE(processedOn, std::this_thread::get_id());
}

// Waiting for the exchanges (what a headless frame does) returns once every
// request, queued or immediate, has its answer or its failure ready for the
// main thread, however slow the server: one drain then completes them all.
// A server that never answers holds the wait only until the time-out.
TEST_F(HttpClientTest, WaitingForTheExchangesLeavesEveryCompletionReady) {
  using testutil::HostileServer;
  HostileServer silent(HostileServer::silence());
  testutil::TestHttpServer slow([](const Req&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return Res{200, "late"};
  });
  HttpClient* c = HttpClient::getInstance();
  EXPECT_TRUE(c->waitUntilExchangesEnd());  // nothing on its way
  Result queued1, queued2, immediate, unanswered;
  c->send(request(slow.url("/a"), HttpRequest::Type::GET, &queued1));
  // The queue starts this one only after /a has ended, about 300 ms later, so the wait must also
  // cover requests that have not begun.
  c->send(request(slow.url("/b"), HttpRequest::Type::GET, &queued2));
  c->sendImmediate(request(slow.url("/c"), HttpRequest::Type::GET, &immediate));
  auto quiet = request(silent.url(), HttpRequest::Type::GET, &unanswered);
  // Bounds the wait below, since this server never answers.
  quiet->setTimeout(1);
  c->sendImmediate(quiet);
  EXPECT_TRUE(c->waitUntilExchangesEnd());
  EXPECT_FALSE(queued1.done);  // only the main thread completes them
  engine::MainThreadQueue::instance().drain();
  for (const Result* r : {&queued1, &queued2, &immediate}) {
    EXPECT_TRUE(r->done);
    EXPECT_EQ(r->body, "late");
  }
  EXPECT_TRUE(unanswered.done);
  EXPECT_FALSE(unanswered.succeed);
  // Waiting must leave the same client in place, not destroy or replace it.
  EXPECT_EQ(HttpClient::getInstanceIfExists(), c);
}
