#include "bench/run/plain_flight.h"

#include "bench/host/number_text.h"

#include <algorithm>
#include <set>

namespace gaugebench {
namespace {

// Our circuit breakers (frame/breaker_records.h): open at the start, closed
// by a click on the lever, anywhere on their 16x34 pixels.
constexpr const char* kBreakers[] = {"AZS_GIK", "AZS_GPK", "AZS_ARK", "AZS_RV"};
constexpr int kBreakerMiddleX = 8, kBreakerMiddleY = 17;

// The breakers the panel has as gauges of a module it loaded, in the
// order of kBreakers; each once, since copies of a breaker share its state.
std::vector<std::string> breakers_on(const Panel& panel)
{
    std::set<std::string> present;
    for (const PanelWindow& w : panel.windows())
        for (const PlacedGauge& g : w.gauges)
            if (!g.placeholder())
                present.insert(g.name);
    std::vector<std::string> breakers;
    for (const char* b : kBreakers)
        if (present.count(b))
            breakers.push_back(b);
    return breakers;
}

}  // namespace

Scenario plain_flight(const Panel& panel)
{
    Scenario s;
    s.aircraft.latitude_deg = 55.0;
    s.aircraft.longitude_deg = 37.0;
    s.aircraft.heading_deg = 90;
    s.aircraft.altitude_m = 800;
    s.aircraft.airspeed_kmh = 250;
    s.aircraft.ground_elevation_m = 150;
    const std::vector<std::string> breakers = breakers_on(panel);
    for (const std::string& b : breakers) {
        FlightStep click;
        click.kind = FlightStep::Kind::Click;
        click.name = b;
        click.x = kBreakerMiddleX;
        click.y = kBreakerMiddleY;
        s.flight.push_back(click);
    }
    FlightStep hold;
    hold.kind = FlightStep::Kind::Hold;
    hold.value = kPlainFlightSeconds;
    s.flight.push_back(hold);
    std::string closed;
    for (size_t i = 0; i < breakers.size(); ++i)
        closed += (i == 0 ? "" : i + 1 == breakers.size() ? " and " : ", ") + breakers[i];
    s.path = "the plain flight: straight and level for " + six_digits(kPlainFlightSeconds) + " s" +
             (breakers.empty() ? "" : ", " + closed + " closed at the start");
    return s;
}

}  // namespace gaugebench
