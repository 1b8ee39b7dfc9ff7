// HTTP on libcurl, off the main thread. send() queues requests for one worker
// that runs them one at a time in order; sendImmediate() gives each request a
// worker of its own. Every completion runs on the main thread, through the
// main-thread queue, exactly once per request. destroyInstance() aborts
// transfers in flight, completes everything not yet delivered with an error,
// and joins the workers.
//
// Every exchange has a deadline for the whole of it (connecting, sending,
// waiting and receiving) and a size limit on the answer, counted both as sent
// and after decompression; https addresses are only reached with the peer's
// certificate and host name checked.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace engine {
class HttpClient {
 public:
  static HttpClient* getInstance();
  // The client if one was made; never makes one.
  static HttpClient* getInstanceIfExists();
  static void destroyInstance();

  void send(RefPtr<HttpRequest> request);
  void sendImmediate(RefPtr<HttpRequest> request);

  // Seconds allowed to open the connection. Taken when a request is sent.
  void setTimeoutForConnect(int seconds);
  int getTimeoutForConnect() const { return _connectTimeout; }
  // Longest stretch, in seconds, with no data moving once connected.
  void setTimeoutForRead(int seconds);
  int getTimeoutForRead() const { return _readTimeout; }
  // Seconds a whole exchange may take when its request sets no time-out.
  void setTimeoutForTransfer(int seconds);
  int getTimeoutForTransfer() const { return _transferTimeout; }
  // Largest answer body, in bytes, when the request sets no limit.
  void setMaxResponseSize(size_t bytes);
  size_t getMaxResponseSize() const { return _maxResponseSize; }
  static constexpr size_t DEFAULT_MAX_RESPONSE_SIZE = size_t(8) << 20;
  // The response headers of one answer never take more than this.
  static constexpr size_t MAX_HEADER_SIZE = size_t(64) << 10;

  // Requests sent and not yet completed on the main thread.
  size_t pendingCount() const;
  // Blocks until no request waits to be sent or is being exchanged (their
  // completions then wait for the main thread), each for as long as its own
  // time-out allows: false when one outlives its time-out by a second and the
  // wait gives up. For runs whose clock must follow the network (headless).
  bool waitUntilExchangesEnd();

 private:
  struct Job;
  HttpClient();
  ~HttpClient();
  std::unique_ptr<Job> makeJob(RefPtr<HttpRequest> request);
  // After shutdown began a request fails at once with the shutdown error: true then.
  bool refuseWhileStopping(std::unique_ptr<Job>& job);
  void perform(Job& job);
  void queueWorker();
  void finished(std::unique_ptr<Job> job, bool wasInFlight);
  // Under the lock: the exchange of `job` starts now.
  void started(Job& job);
  void deliverOne();
  void shutdown();
  // Aborts the transfers and joins the threads; nothing is delivered. Run at
  // process exit too, so that no thread runs while static objects are being
  // destroyed.
  void stopThreads();

  std::atomic<int> _connectTimeout{30};
  std::atomic<int> _readTimeout{60};
  std::atomic<int> _transferTimeout{60};
  std::atomic<size_t> _maxResponseSize{DEFAULT_MAX_RESPONSE_SIZE};
  std::atomic<bool> _stopping{false};

  mutable std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _exchangeEnded;
  // When each exchange in progress must have ended (its time-out and a second).
  std::multiset<std::chrono::steady_clock::time_point> _deadlines;
  std::deque<std::unique_ptr<Job>> _queue;  // waiting for the queue worker
  std::deque<std::unique_ptr<Job>> _ready;  // done, waiting for the main thread
  size_t _inFlight = 0;
  std::thread _queueThread;
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::list<Worker> _workers;
  // Completions posted to the main thread hold this weakly, so the ones
  // that run after the client is gone do nothing.
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
}  // namespace engine
