#include "platform/host/ht_job_status.h"

int HT_Job_Status::op(std::int32_t code) {
    if (code == cancel_query) {
        const std::int64_t query = ++m_cancel_queries;
        const bool from = m_cancel_from > 0 && query >= m_cancel_from;
        return from || query == m_cancel_at ? 1 : 0;
    }
    try {
        m_codes.push_back(code);
    } catch (...) {
        // The log is a test aid: the answer does not depend on it.
    }
    return 0;
}

void HT_Job_Status::cancel_from_query(std::int64_t n) {
    m_cancel_from = n;
}

void HT_Job_Status::cancel_at_query(std::int64_t n) {
    m_cancel_at = n;
}

void HT_Job_Status::count_cancel_queries_from(std::int64_t n) {
    m_cancel_queries = n;
}
