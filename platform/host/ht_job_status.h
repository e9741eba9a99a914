#pragma once

// The host's job status and the plot's job object. The job object belongs to
// the plot: the shoebox of every definition made for the plot refers to the
// same one, so that the device reaches the host's job status and output name
// through its own definition. The job status answers the device's cancel
// query and takes its reports; the stand-in answers as a test scripts it,
// counts the cancel queries and logs every other code it is given. A page
// asks once per drawn dot, so the queries are only counted: the record stays
// small however large the page.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/ht_object.h"

class HT_Job_Status : public HT_Object {
  public:
    static constexpr std::int32_t cancel_query = 0; // answers 1 when the user cancelled
    static constexpr std::int32_t write_failed = 2; // the device could not write the job

    // The answer to a cancel query is 1 as scripted below, else 0; every
    // other code is only logged and answered with 0.
    virtual int op(std::int32_t code);

    // The cancel query number n (1 = the first) and every later one answer 1.
    void cancel_from_query(std::int64_t n);
    // Only the cancel query number n answers 1.
    void cancel_at_query(std::int64_t n);
    // Counts on as if n cancel queries had been asked already.
    void count_cancel_queries_from(std::int64_t n);

    // Every code given other than the cancel query, in order.
    const std::vector<std::int32_t>& codes() const { return m_codes; }
    std::int64_t cancel_queries() const { return m_cancel_queries; }

  private:
    std::vector<std::int32_t> m_codes;
    std::int64_t m_cancel_queries = 0;
    std::int64_t m_cancel_from = 0;
    std::int64_t m_cancel_at = 0;
};

class HT_Plot_Job : public HT_Object {
  public:
    HT_Job_Status* get_job_status() { return &m_job_status; }

    // The name of the plot's output (a file, when the user plots to a file);
    // none when the host gives none.
    const std::optional<std::u16string>& get_output_name() const { return m_output_name; }
    void set_output_name(std::optional<std::u16string> name) { m_output_name = std::move(name); }

  private:
    HT_Job_Status m_job_status;
    std::optional<std::u16string> m_output_name;
};
