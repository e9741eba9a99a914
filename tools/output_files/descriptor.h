#pragma once

// An open file descriptor of the process, closed when the object goes.
namespace output_files {

class Descriptor {
  public:
    Descriptor() noexcept = default;
    explicit Descriptor(int descriptor) noexcept : m_descriptor(descriptor) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept;
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const noexcept { return m_descriptor; }
    bool valid() const noexcept { return m_descriptor >= 0; }
    // Gives the descriptor up to the caller, who closes it.
    int release() noexcept;
    // A second descriptor of the same open file, closed on exec; none, with
    // errno set, when the process may open no more.
    Descriptor duplicate() const noexcept;

  private:
    int m_descriptor = -1;
};

} // namespace output_files
