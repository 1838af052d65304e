// FlightGear as the world behind the panel: its packets, read from a
// datagram port, become the aircraft, the radios, what the receivers get and
// the time of day; the radios the panel tunes go back to it as input packets,
// and the gauges then show what FlightGear echoes. The latest good packet at
// each frame wins; one more than a second old, or none yet, leaves a world
// with no station received ("waiting for FlightGear"). Bad datagrams are
// counted and dropped.
#pragma once

#include "bench/world/flightgear_packet.h"
#include "bench/world/world_feed.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gaugebench {

// Where datagrams come from and go to (UDP in the program, a list in tests).
class DatagramPort {
public:
    virtual ~DatagramPort() = default;
    // The next datagram waiting, without blocking; empty when none waits.
    virtual std::optional<std::string> receive() = 0;
    virtual void send(const std::string& datagram) = 0;
    // The bench frame that the reads and sends from now on belong to (a
    // recording keeps it; a replay hands out that frame's datagrams).
    virtual void at_frame(uint64_t /*frame*/) {}
    // Waits up to `seconds` for a datagram, where the port has a live peer
    // (a socket); lists and replays have all theirs at hand.
    virtual void wait_for_datagram(double /*seconds*/) {}
};

// A port that reads from a list and writes to one: for replays of a
// recorded stream, tests and fuzzing.
class DatagramQueue : public DatagramPort {
public:
    std::optional<std::string> receive() override
    {
        if (waiting.empty())
            return std::nullopt;
        std::string datagram = std::move(waiting.front());
        waiting.pop_front();
        return datagram;
    }
    void send(const std::string& datagram) override { sent.push_back(datagram); }

    std::deque<std::string> waiting;
    std::vector<std::string> sent;
};

inline constexpr double kFlightgearSilenceS = 1.0;    // no packet for longer: no signal
inline constexpr double kRadioEchoWaitS = 2.0;        // a tuned radio shows until FlightGear echoes it
inline constexpr double kAdfReceivedSignal = 1000.0;  // host_token::kAdfSignal while FlightGear's ADF is in range
// A packet older (by FlightGear's clock) than the latest taken, by less than
// this, came out of order and is left; one older by more is FlightGear
// started afresh, and taken.
inline constexpr double kLateWithinS = 5.0;

class FlightgearSource : public WorldFeed {
public:
    explicit FlightgearSource(DatagramPort& port) : port_(port) {}

    // Reads every datagram waiting; true when a good packet was among them.
    bool poll(double time_s);
    bool live(double time_s) const { return latest_ && time_s - latest_s_ <= kFlightgearSilenceS; }
    const std::optional<FlightgearPacket>& latest() const { return latest_; }
    uint64_t packets() const { return packets_; }
    uint64_t faults(PacketFault fault) const { return faults_[static_cast<size_t>(fault)]; }
    uint64_t blanks() const { return blanks_; }
    uint64_t inputs_sent() const { return inputs_sent_; }
    uint64_t late() const { return late_; }
    uint64_t resends() const { return resends_; }

    void fill(World& world, double time_s) override;
    void write_variables(Bench& bench) const override;
    void radios_changed(const Radios& radios) override;
    std::string status() const override;
    std::vector<std::string> summary() const override;
    std::string failure() const override { return failure_check_ ? failure_check_() : std::string(); }
    std::optional<LinkHealth> link_health() const override;
    // What failure() asks (whether the fgfs the bench started still runs).
    void set_failure_check(std::function<std::string()> check) { failure_check_ = std::move(check); }
    // Told when the stream goes quiet and when it comes back ("FlightGear went quiet at 12.3 s").
    void set_link_notes(std::function<void(const std::string&)> note) { link_note_ = std::move(note); }

private:
    // The panel's last setting of one radio, and when FlightGear's stream first carried it back.
    struct Tuning {
        bool sent = false;
        double value = 0;
        double sent_s = 0;
        double echoed_s = -1;  // not yet
    };
    enum TunedRadio : size_t { kTunedAdf, kTunedCom, kTunedNav, kTunedPressure, kTunedRadios };

    void take(const std::string& datagram, double time_s);
    void hold_commanded(Radios& radios, double time_s);
    // Sends `radios` to FlightGear; those `changed` show until it echoes them.
    void send_tuning(const Radios& radios, const std::array<bool, kTunedRadios>& changed);
    void resend_panel_radios();
    void note_echoes(const Radios& flightgear_radios, double time_s);
    std::string tuning_line(TunedRadio radio) const;

    DatagramPort& port_;
    std::optional<FlightgearPacket> latest_;
    double latest_s_ = 0;
    double now_s_ = 0;
    bool live_now_ = false;
    uint64_t packets_ = 0;
    uint64_t blanks_ = 0;
    uint64_t inputs_sent_ = 0;
    std::array<uint64_t, kPacketFaultKinds> faults_{};
    uint64_t silences_ = 0;  // times the stream went quiet after it began
    uint64_t late_ = 0;
    uint64_t resends_ = 0;    // times a FlightGear come back was given the panel's radios again
    bool restarted_ = false;  // a packet of this poll showed FlightGear started afresh
    double longest_gap_s_ = 0;
    std::deque<double> recent_s_;  // when the good packets of the last second came
    // What the panel last set and until when it shows without FlightGear's echo.
    Radios shown_;
    Radios commanded_;
    double adf_until_s_ = -1, com_until_s_ = -1, nav_until_s_ = -1, pressure_until_s_ = -1;
    std::array<Tuning, kTunedRadios> tunings_{};
    std::function<std::string()> failure_check_;
    std::function<void(const std::string&)> link_note_;
};

// The world a packet describes (exposed for tests): aircraft, radios as
// FlightGear has them, reception, time of day.
void apply_packet(const FlightgearPacket& packet, World& world);

}  // namespace gaugebench
