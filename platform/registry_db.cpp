/*
 * Wraps SQLite for the registry. Connection opens the file (read-write, or read-only through a
 * URI) and keeps each prepared statement, keyed by its SQL text, for the connection's life.
 * Statement is a short-lived view of a cached statement that binds, steps and reads columns.
 * WriteTransaction brackets changes in BEGIN IMMEDIATE and COMMIT. Failures come back as result
 * codes, and lastResult and message tell what went wrong.
 */
#include "platform/registry_db.h"

#include <sqlite3.h>

#include <cctype>

namespace corvalis::platform::registry_db {

// The statement is not finalized here because the connection's cache owns it. Resetting ends its
// read, and clearing drops the bindings before the same SQL is used again.
Statement::~Statement() {
  if (stmt_ == nullptr) return;
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

Statement& Statement::bind(int index, std::int64_t value) {
  if (stmt_ != nullptr) sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::bindText(int index, std::string_view text) {
  if (stmt_ != nullptr)
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bindBlob(int index, std::string_view bytes) {
  if (stmt_ == nullptr) return *this;
  // A null pointer would bind NULL; an empty value must stay a zero-length blob.
  static const char kEmpty = 0;
  const char* data = bytes.empty() ? &kEmpty : bytes.data();
  sqlite3_bind_blob(stmt_, index, data, static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  return *this;
}

// A statement that failed to prepare steps to SQLITE_ERROR, so callers meet the failure where they
// already check the step result.
int Statement::step() { return stmt_ == nullptr ? SQLITE_ERROR : sqlite3_step(stmt_); }

bool Statement::run() {
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = step();
  return rc == SQLITE_DONE;
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

// The blob is read before its size, as SQLite's conversion rules ask. NULL or a zero-length value
// gives an empty string.
std::string Statement::bytes(int column) const {
  const void* data = sqlite3_column_blob(stmt_, column);
  const int size = sqlite3_column_bytes(stmt_, column);
  if (data == nullptr || size <= 0) return {};
  return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::size_t Statement::size(int column) const {
  return static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
}

std::unique_ptr<Connection> Connection::open(const std::filesystem::path& file, bool create,
                                             std::string& error) {
  sqlite3* db = nullptr;
  // With NOMUTEX, SQLite does not serialize calls on this connection, so only one thread at a time
  // may use it.
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite may return a handle even when opening fails. In that case its message is taken and
    // the handle closed; with no handle, the text for the result code is used instead.
    error = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return nullptr;
  }
  return std::unique_ptr<Connection>(new Connection(db));
}

std::unique_ptr<Connection> Connection::openReadOnly(const std::filesystem::path& file, bool immutable,
                                                     std::string& error) {
  // A URI, so that the immutable flag can be given; every byte of the path outside the plain set is
  // escaped, so no name can add parameters of its own.
  std::string uri = "file:";
  static const char* digits = "0123456789ABCDEF";
  // A space, '?' or '#' becomes %20, %3F or %23, so the query part can only begin at the
  // "?mode=ro" added below. The high four bits of the byte pick the first hex digit and the low
  // four the second.
  for (const unsigned char c : file.string()) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += digits[c >> 4];
      uri += digits[c & 15];
    }
  }
  uri += immutable ? "?mode=ro&immutable=1" : "?mode=ro";
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(uri.c_str(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    error = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return nullptr;
  }
  return std::unique_ptr<Connection>(new Connection(db));
}

Connection::~Connection() {
  // Cached statements are finalized first, because SQLite will not close a connection that still
  // has unfinalized statements.
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

// Statements made from the same text share one sqlite3_stmt, so one Statement must be finished
// before the same text is prepared again.
Statement Connection::prepare(std::string_view sql) {
  const std::string key(sql);
  auto it = cache_.find(key);
  if (it != cache_.end()) return Statement(it->second);
  sqlite3_stmt* stmt = nullptr;
  lastResult_ = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                   &stmt, nullptr);
  // A failed prepare is not cached, so the next call tries again, and lastResult keeps the error
  // code.
  if (lastResult_ != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return Statement(nullptr);
  }
  cache_.emplace(key, stmt);
  return Statement(stmt);
}

bool Connection::exec(const char* sql) {
  lastResult_ = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  return lastResult_ == SQLITE_OK;
}

// Prepared and finalized here, not cached. It returns -1 with ok false when preparing or stepping
// fails or there is no row.
std::int64_t Connection::queryInteger(const char* sql, bool& ok) {
  sqlite3_stmt* stmt = nullptr;
  ok = false;
  lastResult_ = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
  std::int64_t value = -1;
  if (lastResult_ == SQLITE_OK) {
    lastResult_ = sqlite3_step(stmt);
    if (lastResult_ == SQLITE_ROW) {
      value = sqlite3_column_int64(stmt, 0);
      ok = true;
    }
  }
  sqlite3_finalize(stmt);
  return value;
}

std::int64_t Connection::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int Connection::changes() const { return sqlite3_changes(db_); }

std::string Connection::message() const { return sqlite3_errmsg(db_); }

// begun_ is false when BEGIN fails, for example when the busy timeout runs out. Then commit
// returns false and the destructor rolls nothing back.
WriteTransaction::WriteTransaction(Connection& db) : db_(db) { begun_ = db_.exec("BEGIN IMMEDIATE"); }

WriteTransaction::~WriteTransaction() {
  if (begun_ && !done_) db_.exec("ROLLBACK");
}

// A failed COMMIT leaves done_ false, so the destructor rolls the transaction back.
bool WriteTransaction::commit() {
  if (!begun_ || done_) return false;
  done_ = db_.exec("COMMIT");
  return done_;
}

}  // namespace corvalis::platform::registry_db
