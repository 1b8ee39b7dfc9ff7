#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

namespace engine {
namespace {
HttpClient* g_instance = nullptr;

const char* kShutdownError = "request cancelled: the HTTP client shut down";

// Collects a body or the headers up to a limit; past it the transfer fails.
struct Sink {
  std::vector<char>* out = nullptr;
  size_t limit = 0;
  bool overflowed = false;
};

size_t appendBytes(char* ptr, size_t size, size_t count, void* userdata) {
  auto* sink = static_cast<Sink*>(userdata);
  const size_t n = size * count;
  if (n > sink->limit || sink->out->size() > sink->limit - n) {
    sink->overflowed = true;
    return 0;  // anything but n aborts the transfer
  }
  sink->out->insert(sink->out->end(), ptr, ptr + n);
  return n;
}

// Aborts the transfer as soon as the client starts shutting down.
int progress(void* clientp, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(clientp)->load() ? 1 : 0;
}

bool hasHeader(const std::vector<std::string>& headers, const char* name) {
  size_t n = std::strlen(name);
  for (const auto& h : headers)
    if (h.size() >= n && strncasecmp(h.c_str(), name, n) == 0) return true;
  return false;
}
}  // namespace

// Created and destroyed on the main thread, which alone touches the
// reference counts of the request and response; workers only read the
// request and fill the response through the raw pointers.
struct HttpClient::Job {
  RefPtr<HttpRequest> request;
  RefPtr<HttpResponse> response;
  int connectTimeout = 0;
  int readTimeout = 0;
  int totalTimeout = 0;
  size_t maxResponseSize = 0;
  bool exchanging = false;
  std::multiset<std::chrono::steady_clock::time_point>::iterator deadline;
};

HttpClient* HttpClient::getInstance() {
  if (!g_instance) {
    // The main-thread queue is made first so that it is destroyed after the
    // exit hook below has joined the workers that post into it.
    MainThreadQueue::instance();
    g_instance = new HttpClient();
    static bool exitHookInstalled = false;
    if (!exitHookInstalled) {
      exitHookInstalled = true;
      std::atexit([] {
        if (g_instance) g_instance->stopThreads();
      });
    }
  }
  return g_instance;
}

HttpClient* HttpClient::getInstanceIfExists() { return g_instance; }

void HttpClient::started(Job& job) {
  ++_inFlight;
  job.exchanging = true;
  job.deadline = _deadlines.insert(std::chrono::steady_clock::now() + std::chrono::seconds(job.totalTimeout + 1));
}

bool HttpClient::waitUntilExchangesEnd() {
  std::unique_lock<std::mutex> lock(_mutex);
  for (;;) {
    if (_queue.empty() && _inFlight == 0) return true;
    const auto now = std::chrono::steady_clock::now();
    // A request still queued starts its exchange (and its deadline) soon.
    if (_queue.empty() && !_deadlines.empty() && now > *_deadlines.rbegin()) {
      GR_LOGW("HTTP: an exchange outlives its time-out; not waiting for it");
      return false;
    }
    auto until = now + std::chrono::milliseconds(50);
    if (_queue.empty() && !_deadlines.empty()) until = std::max(until, *_deadlines.begin());
    _exchangeEnded.wait_until(lock, std::min(until, now + std::chrono::seconds(1)));
  }
}

void HttpClient::stopThreads() {
  std::list<Worker> workers;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _stopping = true;
    _wake.notify_all();
    workers.swap(_workers);
  }
  if (_queueThread.joinable()) _queueThread.join();
  for (auto& w : workers) w.thread.join();
}

void HttpClient::destroyInstance() {
  HttpClient* c = g_instance;
  if (!c) return;
  c->shutdown();
  g_instance = nullptr;
  delete c;
}

HttpClient::HttpClient() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::~HttpClient() = default;

void HttpClient::setTimeoutForConnect(int seconds) { _connectTimeout = std::max(1, seconds); }
void HttpClient::setTimeoutForRead(int seconds) { _readTimeout = std::max(1, seconds); }
void HttpClient::setTimeoutForTransfer(int seconds) { _transferTimeout = std::max(1, seconds); }
void HttpClient::setMaxResponseSize(size_t bytes) { _maxResponseSize = std::max<size_t>(1, bytes); }

size_t HttpClient::pendingCount() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _queue.size() + _inFlight + _ready.size();
}

std::unique_ptr<HttpClient::Job> HttpClient::makeJob(RefPtr<HttpRequest> request) {
  auto job = std::make_unique<Job>();
  job->response = RefPtr<HttpResponse>(new HttpResponse(request.get()));
  job->request = std::move(request);
  job->connectTimeout = _connectTimeout;
  job->readTimeout = _readTimeout;
  const int own = job->request->getTimeout();
  job->totalTimeout = own > 0 ? own : _transferTimeout.load();
  // Connecting is part of the exchange: it never gets longer than the whole.
  job->connectTimeout = std::min(job->connectTimeout, job->totalTimeout);
  const size_t limit = job->request->getMaxResponseSize();
  job->maxResponseSize = limit > 0 ? limit : _maxResponseSize.load();
  return job;
}

bool HttpClient::refuseWhileStopping(std::unique_ptr<Job>& job) {
  if (!_stopping) return false;
  job->response->setErrorBuffer(kShutdownError);
  finished(std::move(job), false);
  return true;
}

void HttpClient::send(RefPtr<HttpRequest> request) {
  if (!request) return;
  std::unique_ptr<Job> job = makeJob(std::move(request));
  if (refuseWhileStopping(job)) return;
  std::lock_guard<std::mutex> lock(_mutex);
  _queue.push_back(std::move(job));
  if (!_queueThread.joinable()) _queueThread = std::thread([this] { queueWorker(); });
  _wake.notify_one();
}

void HttpClient::sendImmediate(RefPtr<HttpRequest> request) {
  if (!request) return;
  std::unique_ptr<Job> job = makeJob(std::move(request));
  if (refuseWhileStopping(job)) return;
  std::lock_guard<std::mutex> lock(_mutex);
  // Join the workers that have finished, so threads do not pile up.
  for (auto it = _workers.begin(); it != _workers.end();) {
    if (it->done->load()) {
      it->thread.join();
      it = _workers.erase(it);
    } else {
      ++it;
    }
  }
  started(*job);
  auto done = std::make_shared<std::atomic<bool>>(false);
  Job* raw = job.release();
  try {
    _workers.push_back(Worker{std::thread([this, raw, done] {
                                perform(*raw);
                                finished(std::unique_ptr<Job>(raw), true);
                                done->store(true);
                              }),
                              done});
  } catch (const std::system_error& e) {
    --_inFlight;
    _deadlines.erase(raw->deadline);
    raw->exchanging = false;
    raw->response->setErrorBuffer(std::string("cannot start a worker: ") + e.what());
    _ready.push_back(std::unique_ptr<Job>(raw));
    std::weak_ptr<int> alive = _alive;
    MainThreadQueue::instance().post([this, alive] {
      if (alive.lock()) deliverOne();
    });
    _exchangeEnded.notify_all();
  }
}

void HttpClient::queueWorker() {
  for (;;) {
    std::unique_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
      if (_stopping) return;  // what is still queued is completed by shutdown()
      job = std::move(_queue.front());
      _queue.pop_front();
      started(*job);
    }
    perform(*job);
    finished(std::move(job), true);
  }
}

void HttpClient::finished(std::unique_ptr<Job> job, bool wasInFlight) {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    if (wasInFlight && _inFlight > 0) --_inFlight;
    if (job->exchanging) {
      _deadlines.erase(job->deadline);
      job->exchanging = false;
    }
    _ready.push_back(std::move(job));
    // Posted before the waiters hear of the end (the queue's lock is never
    // held while it runs its tasks, so taking it here cannot deadlock): one
    // who waited for the exchanges then finds every completion in the queue.
    std::weak_ptr<int> alive = _alive;
    MainThreadQueue::instance().post([this, alive] {
      if (alive.lock()) deliverOne();
    });
    _exchangeEnded.notify_all();
  }
}

void HttpClient::deliverOne() {
  std::unique_ptr<Job> job;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_ready.empty()) return;
    job = std::move(_ready.front());
    _ready.pop_front();
  }
  const HttpRequest::Callback& cb = job->request->getResponseCallback();
  if (cb) cb(this, job->response.get());
}

void HttpClient::perform(Job& job) {
  HttpRequest& req = *job.request;
  HttpResponse& resp = *job.response;
  CURL* curl = curl_easy_init();
  if (!curl) {
    resp.setErrorBuffer("cannot create a transfer");
    return;
  }
  char errbuf[CURL_ERROR_SIZE];
  errbuf[0] = '\0';
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(curl, CURLOPT_URL, req.getUrl().c_str());
  // Addresses can come from outside (pictures named by a server answer):
  // only web protocols, never local files or other schemes.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(job.connectTimeout));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(job.totalTimeout));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // A server announcing more than the limit is refused before anything is
  // read; the sink below counts the bytes after decompression.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxResponseSize));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(job.readTimeout));
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &_stopping);
  Sink body{resp.getResponseData(), job.maxResponseSize};
  Sink head{resp.getResponseHeader(), MAX_HEADER_SIZE};
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBytes);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendBytes);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &head);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");

  switch (req.getRequestType()) {
    case HttpRequest::Type::POST:
      curl_easy_setopt(curl, CURLOPT_POST, 1L);
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.getRequestDataSize()));
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, req.getRequestDataSize() ? req.getRequestData() : "");
      break;
    case HttpRequest::Type::PUT:
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.getRequestDataSize()));
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, req.getRequestDataSize() ? req.getRequestData() : "");
      break;
    case HttpRequest::Type::DELETE:
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
      break;
    default:
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
      break;
  }

  curl_slist* headers = nullptr;
  for (const auto& h : req.getHeaders()) headers = curl_slist_append(headers, h.c_str());
  // Bodies go at once; waiting for "100 Continue" only adds a round trip.
  if (!hasHeader(req.getHeaders(), "Expect:")) headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  CURLcode rc = curl_easy_perform(curl);
  long code = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
  resp.setResponseCode(code);
  if (rc == CURLE_OK) {
    resp.setSucceed(true);
  } else if (rc == CURLE_ABORTED_BY_CALLBACK && _stopping) {
    resp.setErrorBuffer(kShutdownError);
  } else if (body.overflowed || rc == CURLE_FILESIZE_EXCEEDED) {
    resp.setErrorBuffer("the answer is larger than " + std::to_string(job.maxResponseSize) + " bytes");
  } else if (head.overflowed) {
    resp.setErrorBuffer("the answer's headers are larger than " + std::to_string(MAX_HEADER_SIZE) + " bytes");
  } else if (rc == CURLE_OPERATION_TIMEDOUT) {
    resp.setErrorBuffer("no complete answer within " + std::to_string(job.totalTimeout) +
                        " s: " + (errbuf[0] ? errbuf : curl_easy_strerror(rc)));
  } else {
    resp.setErrorBuffer(errbuf[0] ? errbuf : curl_easy_strerror(rc));
  }
  if (!resp.isSucceed()) {
    // What arrived of a failed answer is of no use to anybody.
    std::vector<char>().swap(*resp.getResponseData());
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  if (const HttpRequest::Processor& process = req.getResponseProcessor()) process(&resp);
}

void HttpClient::shutdown() {
  stopThreads();
  {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& job : _queue) {
      job->response->setErrorBuffer(kShutdownError);
      _ready.push_back(std::move(job));
    }
    _queue.clear();
    _inFlight = 0;
  }
  // Everything not yet delivered completes here, on the main thread, while
  // the client still exists; a completion may even send again (it then
  // fails at once and is delivered in this same loop).
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      if (_ready.empty()) break;
    }
    deliverOne();
  }
  _alive.reset();
}
}  // namespace engine
