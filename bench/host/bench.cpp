/*
 * Runs the code of gauge modules frame by frame and answers the service calls that code makes.
 * add_gauge() turns a module's element chain into two parallel vectors, the shown states and the
 * planned steps, and element_pass() walks them side by side each frame. Callbacks into a module
 * run with an ActiveBench alive, because the static service functions find their bench through a
 * thread-local pointer. Toggles and key events that come back that way land in the event log, and
 * run_frame() watches the log to see whether a window changed in mid-frame. A module is loaded
 * before its gauges are added, and its gauges go before it does.
 */
#include "bench/host/bench.h"

#include "bench/host/module_files.h"

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <numbers>

namespace gaugebench {
namespace {

// The bench whose gauge code is running on this thread. The host services
// carry no context, so every call into a module goes through ActiveBench.
thread_local Bench* active_bench = nullptr;

// Puts the former pointer back when the scope ends, by exception too, so scopes can nest, even
// those of two benches on one thread. Not copyable: a copy's destructor would restore the pointer
// a second time, at the wrong moment.
class ActiveBench {
public:
    // The initializer saves the old pointer before the body overwrites it.
    explicit ActiveBench(Bench* bench) : previous_(active_bench) { active_bench = bench; }
    ~ActiveBench() { active_bench = previous_; }
    ActiveBench(const ActiveBench&) = delete;
    ActiveBench& operator=(const ActiveBench&) = delete;

private:
    Bench* previous_;
};

// Follows only the first entry of an element's list of successors. A null list and a null first
// entry both end the chain.
ELEMENT_HEADER* next_in_chain(ELEMENT_HEADER* e)
{
    return e->next_element != nullptr ? e->next_element[0] : nullptr;
}

// An element's source variable records, in the order the host refreshes them.
std::vector<MODULE_VAR*> source_variables(ELEMENT_HEADER* e)
{
    // The place of a variable in the returned list is its bit number in ElementStep::sources and
    // the number element_pass() gives to refresh(), so the three must keep the same order.
    switch (e->element_type) {
    case ELEMENT_TYPE_NEEDLE:
        return {&reinterpret_cast<ELEMENT_NEEDLE*>(e)->source_var};
    case ELEMENT_TYPE_ICON:
        return {&reinterpret_cast<ELEMENT_ICON*>(e)->source_var};
    case ELEMENT_TYPE_MOVING_IMAGE: {
        auto* moving = reinterpret_cast<ELEMENT_MOVING_IMAGE*>(e);
        return {&moving->x.source_var, &moving->y.source_var};
    }
    case ELEMENT_TYPE_SPRITE: {
        auto* sprite = reinterpret_cast<ELEMENT_SPRITE*>(e);
        return {&sprite->x_shift.source_var, &sprite->y_shift.source_var, &sprite->rotation.source_var};
    }
    default:
        return {};
    }
}

// A needle's shown angle after one frame: the goal at once on its first
// frame or without a turn limit, else at most the limit's degrees toward
// it. A goal that is not finite leaves the needle where it was.
void turn_needle(double goal, int32_t limit_degrees, double& theta, bool& started)
{
    // Written as a negated comparison so that NaN, which fails every comparison, enters the branch
    // too. Infinities and NaN then return with theta and started untouched. A finite goal beyond
    // the bound is wrapped: 3600000090 becomes 90.
    if (!(std::fabs(goal) <= 1e9)) {
        if (!std::isfinite(goal))
            return;
        goal = std::fmod(goal, 360.0);  // keep far-out angles meaningful
    }
    // With a limit of 6, a needle at 10 and a goal of 50 moves to 16; with a goal of 12 it lands
    // on 12. The difference is not wrapped at a full turn, so from 350 to a goal of 10 the needle
    // goes back through 344, not forward through 360.
    if (started && limit_degrees > 0) {
        const double limit = limit_degrees;
        theta += std::clamp(goal - theta, -limit, limit);
    } else {
        theta = goal;
        started = true;
    }
}

// The icon image a callback's value shows, -1 for none (NaN and the
// infinities fail one of the comparisons).
int icon_image_of(double value, double image_count)
{
    // With three images, 2.9 shows image 2, while 3.0 and -0.5 show none. The range is tested
    // before the cast, because converting NaN or a double too large for an int is undefined.
    return value >= 0 && value < image_count ? static_cast<int>(value) : -1;
}

}  // namespace

// Every call from a module reaches the bench whose gauge code is running
// (ActiveBench); outside of that there is none to answer.
struct Bench::Services {
    static void GAUGE_CALL query(ELEMENT_HEADER* e) { element_service("query", e, 0); }
    static void GAUGE_CALL install(ELEMENT_HEADER* e, RESOURCE_HANDLE h)
    {
        element_service("install", e, reinterpret_cast<uintptr_t>(h));
    }
    static void GAUGE_CALL initialize(ELEMENT_HEADER* e) { element_service("initialize", e, 0); }
    static void GAUGE_CALL update(ELEMENT_HEADER* e) { element_service("update", e, 0); }
    static void GAUGE_CALL generate(ELEMENT_HEADER* e, uint32_t phase) { element_service("generate", e, phase); }
    static void GAUGE_CALL plot(ELEMENT_HEADER* e) { element_service("plot", e, 0); }
    static void GAUGE_CALL kill(ELEMENT_HEADER* e) { element_service("kill", e, 0); }
    static BOOL32 GAUGE_CALL panel_window_toggle(uint32_t window_id)
    {
        return active_bench != nullptr ? active_bench->on_panel_window_toggle(window_id) : 0;
    }
    static uint32_t GAUGE_CALL trigger_key_event(uint32_t id, uint32_t value)
    {
        // A logged event answers 0, so the 1 tells the caller that no bench took it.
        return active_bench != nullptr ? active_bench->on_trigger_key_event(id, value) : 1;
    }
    static void GAUGE_CALL lookup_var(MODULE_VAR* var)
    {
        if (active_bench != nullptr)
            active_bench->on_lookup_var(var);
    }

private:
    // The element services only note the call in the bench's list; the element itself is neither
    // drawn nor changed here.
    static void element_service(const char* service, ELEMENT_HEADER* e, uintptr_t argument)
    {
        if (active_bench != nullptr)
            active_bench->on_element_service(service, e, argument);
    }
};

const ElementState& Gauge::element(uint32_t depth) const
{
    if (depth >= elements_.size())
        throw BenchError(name_ + ": no element at depth " + std::to_string(depth) + " (the chain has " +
                         std::to_string(elements_.size()) + ")");
    return elements_[depth];
}

// Reads the module's record directly, so a change made since the last pass, by a mouse handler for
// instance, shows at once. ElementState::hidden keeps what the last pass saw.
bool Gauge::element_hidden(uint32_t depth) const
{
    return (element(depth).element->image_flags & IMAGE_HIDDEN) != 0;
}

// The list must end with a MOUSE_RECT_EOL entry, as nothing else stops the walk. The pointers
// returned lead into the module's own list and are good only while the module stays loaded.
std::vector<const MOUSERECT*> Gauge::child_rectangles() const
{
    std::vector<const MOUSERECT*> rects;
    if (header_->mouse_rect == nullptr)
        return rects;
    for (const MOUSERECT* r = header_->mouse_rect; r->rect_type != MOUSE_RECT_EOL; ++r)
        if (r->rect_type == MOUSE_RECT_CHILD)
            rects.push_back(r);
    return rects;
}

Bench::Bench()
{
    // load_module() hands the address of this table to each module, so the bench has to stay where
    // it is while modules are loaded.
    services_.element_list_query = Services::query;
    services_.element_list_install = Services::install;
    services_.element_list_initialize = Services::initialize;
    services_.element_list_update = Services::update;
    services_.element_list_generate = Services::generate;
    services_.element_list_plot = Services::plot;
    services_.element_list_kill = Services::kill;
    services_.panel_window_toggle = Services::panel_window_toggle;
    services_.trigger_key_event = Services::trigger_key_event;
    services_.lookup_var = Services::lookup_var;
    open_simulator_window();
}

void Bench::open_simulator_window()
{
    if (simulator_window_ == nullptr && !simulator_window_turned_off())
        simulator_window_ = std::make_unique<SimulatorMainWindow>();
}

Bench::~Bench()
{
    // unload_module() erases the entry, so the loop starts again from begin() each time instead of
    // keeping an iterator. Doing this in the destructor's body lets the gauges' closing calls
    // still reach a whole bench, with its log and service table.
    while (!modules_.empty())
        unload_module(*modules_.begin()->second);
}

Module& Bench::load_module(const std::string& path)
{
    // Compares the path as a string; loaded_module() also recognises the same file under another
    // name.
    if (auto it = modules_.find(path); it != modules_.end())
        return *it->second;
    // The module enters the map only once its constructor has succeeded, so a failed load leaves
    // the bench as it was.
    auto module = std::make_unique<Module>(path, &services_);
    Module& ref = *module;
    modules_.emplace(path, std::move(module));
    {
        ActiveBench active(this);
        if (ref.linkage()->ModuleInit != nullptr)
            ref.linkage()->ModuleInit();
    }
    return ref;
}

void Bench::unload_module(Module& module)
{
    // Counts down because remove_gauge() erases from this vector: the places below i do not shift,
    // so no gauge is skipped. The gauges go first since their headers and elements point into the
    // module's data.
    for (size_t i = gauges_.size(); i-- > 0;)
        if (&gauges_[i]->module() == &module)
            remove_gauge(*gauges_[i]);
    {
        ActiveBench active(this);
        if (module.linkage()->ModuleDeinit != nullptr)
            module.linkage()->ModuleDeinit();
    }
    // Destroys the module, so the caller's reference to it is dead from here on.
    modules_.erase(module.path());
}

Module* Bench::loaded_module(const std::string& path)
{
    for (const auto& [loaded_path, module] : modules_) {
        std::error_code error;
        // The string comparison comes first, so a module is still found when its file is gone from
        // the disk. With the error code given, equivalent() answers false for a missing file
        // instead of throwing.
        if (loaded_path == path || std::filesystem::equivalent(loaded_path, path, error))
            return module.get();
    }
    return nullptr;
}

Gauge& Bench::add_gauge(Module& module, const std::string& gauge_name, std::optional<uint32_t> window,
                        const std::string& parameters)
{
    // Everything that can be refused (an unknown name, a looping chain) is checked before the
    // gauge joins gauges_ and before its own code is called, so such an error leaves no
    // half-installed gauge behind.
    GAUGEHDR* header = module.find_gauge(gauge_name);
    if (header == nullptr) {
        std::string names;
        for (const auto& n : module.gauge_names())
            names += (names.empty() ? "" : ", ") + n;
        throw BenchError(module.path() + ": no gauge named '" + gauge_name + "' (the module has: " +
                         (names.empty() ? "no gauges" : names) + ")" + did_you_mean(gauge_name, module.gauge_names()));
    }
    auto gauge = std::make_unique<Gauge>();
    gauge->name_ = gauge_name;
    gauge->parameters_ = parameters;
    gauge->header_ = header;
    gauge->callback_ = header->gauge_callback;
    gauge->module_ = &module;
    gauge->window_ = window;
    uint32_t depth = 0;
    for (ELEMENT_HEADER* e = gauge_background(header); e != nullptr; e = next_in_chain(e)) {
        ElementState state;
        state.element = e;
        // The depth equals the index in elements_, which Gauge::element() relies on.
        state.depth = depth++;
        gauge->elements_.push_back(state);
        // A chain that leads back into itself would never reach null. A thousand elements are
        // accepted; the next one throws.
        if (depth > 1000)
            throw BenchError(module.path() + ": gauge '" + gauge_name + "' has a looping element chain");
    }
    // Planned before the gauge's install code is called, so callbacks, limits and tables are taken
    // as the module's records hold them at this point.
    plan_element_pass(*gauge);
    if (!gauge->elements_.empty()) {
        const uint32_t background = gauge->elements_[0].element->resource_id;
        if (module.has_bitmap(background)) {
            const Bitmap& b = module.bitmap(background);
            gauge->width_px_ = b.width;
            gauge->height_px_ = b.height;
        }
    }
    // The gauge lives on the heap, so this reference, and the one returned to the caller, stays
    // good when gauges_ grows or other gauges are removed.
    Gauge& ref = *gauge;
    gauges_.push_back(std::move(gauge));

    ActiveBench active(this);
    header->parameters = ref.parameters_.empty() ? nullptr : ref.parameters_.c_str();  // for the routines below
    send_service(ref, PANEL_SERVICE_PRE_INSTALL, reinterpret_cast<uintptr_t>(module.resource_handle()));
    if (header->query_routine != nullptr)
        header->query_routine();
    if (header->install_routine != nullptr)
        header->install_routine(module.resource_handle());
    if (header->initialize_routine != nullptr)
        header->initialize_routine();
    send_service(ref, PANEL_SERVICE_CONNECT_TO_WINDOW, 0);
    return ref;
}

void Bench::remove_gauge(Gauge& gauge)
{
    {
        // The gauge's closing calls are made while it is still in gauges_ and its parameter string
        // is alive; only then is it erased, and the caller's reference with it.
        ActiveBench active(this);
        send_service(gauge, PANEL_SERVICE_PRE_KILL, 0);
        if (gauge.header_->kill_routine != nullptr)
            gauge.header_->kill_routine();
    }
    gauge.header_->parameters = nullptr;  // not left pointing into the gauge about to go
    auto it = std::find_if(gauges_.begin(), gauges_.end(), [&](const auto& g) { return g.get() == &gauge; });
    if (it != gauges_.end())
        gauges_.erase(it);
}

void Bench::send_service(Gauge& gauge, int32_t service, uintptr_t extra)
{
    // Gauges of one name share their module's header: each instance finds
    // its own parameter string there while it is called (and while its
    // elements' callbacks run, right after).
    gauge.header_->parameters = gauge.parameters_.empty() ? nullptr : gauge.parameters_.c_str();
    // A gauge without a callback still had its parameters set above, since its elements' callbacks
    // may read them.
    if (gauge.callback_ != nullptr)
        gauge.callback_(gauge.header_, service, extra);
}

FrameEvents Bench::run_frame()
{
    const EventLog::Position start = events_.end();
    // Counted up before the gauges run, so the first frame is 1 and a last_frame_ of 0 means never
    // run. Events injected between two frames carry the number of the frame before.
    ++frame_;
    {
        ActiveBench active(this);
        for (auto& gauge : gauges_)
            if (runs(*gauge))
                run_gauge(*gauge);
        // A gauge that showed a window during the pass: the gauges of that
        // window that came before it in the pass run now, once, so that
        // what is drawn and traced of this frame has run (and so on, should
        // one of them show another window).
        for (uint64_t toggles = start.window_toggles; events_.end().window_toggles != toggles;) {
            // Read again before the round, so a toggle made during the round differs from it and
            // brings another one. If a gauge shows the window of an earlier gauge, the count goes
            // from 0 to 1, the earlier gauge runs, and the loop ends with 1 on both sides. It must
            // end, as last_frame_ lets each gauge run once a frame at most.
            toggles = events_.end().window_toggles;
            for (auto& gauge : gauges_)
                if (gauge->last_frame_ != frame_ && runs(*gauge))
                    run_gauge(*gauge);
        }
    }
    return events_.between(start, events_.end());
}

void Bench::run_gauge(Gauge& gauge)
{
    gauge.last_frame_ = frame_;
    // Comes before the element pass because it also points the shared header at this gauge's
    // parameters, which the element callbacks then find there.
    send_service(gauge, PANEL_SERVICE_PRE_UPDATE, 0);
    element_pass(gauge);
}

void Bench::run_frames(int count)
{
    for (int i = 0; i < count; ++i)
        run_frame();
}

void Bench::run_seconds(double seconds)
{
    // Rounded to the nearest whole frame: 0.5 s gives 9 frames, 0.1 s gives 2 (from 1.8), and 0.02
    // s gives none.
    run_frames(static_cast<int>(std::lround(seconds * kFramesPerSecond)));
}

// Makes one step for each element, those of other kinds included, so that steps_ and elements_
// stay in parallel for element_pass().
void Bench::plan_element_pass(Gauge& gauge)
{
    gauge.steps_.reserve(gauge.elements_.size());
    for (const ElementState& state : gauge.elements_) {
        ELEMENT_HEADER* e = state.element;
        Gauge::ElementStep step{};
        step.kind = Gauge::StepKind::Other;
        switch (e->element_type) {
        case ELEMENT_TYPE_NEEDLE: {
            auto* needle = reinterpret_cast<ELEMENT_NEEDLE*>(e);
            step.kind = Gauge::StepKind::Needle;
            // No rows and not started: the needle is uncalibrated unless a table follows, and its
            // first frame goes straight to the goal.
            step.needle = {needle->update_cb, needle->max_degrees_per_tick, 0, 0, false};
            if (needle->nonlinearity_table != nullptr && needle->nonlinearity_table_size > 0) {
                const std::vector<CalibrationRow> table =
                    calibration_rows(needle->nonlinearity_table, needle->nonlinearity_table_size,
                                     needle->header.position.x, needle->header.position.y);
                // Kept as an index and not as a pointer, because rows_ may move when a later
                // needle adds its table. Tables of 5 and 3 rows start at 0 and 5.
                step.needle.first_row = static_cast<uint32_t>(gauge.rows_.size());
                step.needle.row_count = static_cast<uint32_t>(table.size());
                gauge.rows_.insert(gauge.rows_.end(), table.begin(), table.end());
            }
            break;
        }
        case ELEMENT_TYPE_ICON: {
            auto* icon = reinterpret_cast<ELEMENT_ICON*>(e);
            step.kind = Gauge::StepKind::Icon;
            // A count of 0 is taken as one image, so that image 0 can still be shown. Kept as a
            // double to be compared directly with the callback's value.
            step.icon = {icon->update_cb, icon->num_icons == 0 ? 1.0 : static_cast<double>(icon->num_icons)};
            break;
        }
        case ELEMENT_TYPE_MOVING_IMAGE: {
            auto* moving = reinterpret_cast<ELEMENT_MOVING_IMAGE*>(e);
            step.kind = Gauge::StepKind::MovingImage;
            step.moving = {moving->update_x_cb, moving->update_y_cb};
            break;
        }
        case ELEMENT_TYPE_SPRITE: {
            auto* sprite = reinterpret_cast<ELEMENT_SPRITE*>(e);
            step.kind = Gauge::StepKind::Sprite;
            step.sprite = {sprite->update_x_cb, sprite->update_y_cb, sprite->update_rotation_cb};
            break;
        }
        default:
            break;
        }
        const std::vector<MODULE_VAR*> sources = source_variables(e);
        // An id of 0 means the variable has no token. A sprite with tokens for x and rotation but
        // not y gets 1 + 4 = 5; a moving image with y alone gets 2.
        for (size_t i = 0; i < sources.size(); ++i)
            if (sources[i]->id != 0)
                step.sources |= static_cast<unsigned char>(1u << i);
        gauge.steps_.push_back(step);
    }
}

// Per element, in chain order: its source variables refreshed in the form
// their tokens use, then its update callbacks (hidden elements too), then
// what it shows.
void Bench::element_pass(Gauge& gauge)
{
    // Advances once per step at the end of the loop, which holds only while both vectors have the
    // same length and order.
    ElementState* state = gauge.elements_.data();
    for (Gauge::ElementStep& step : gauge.steps_) {
        ELEMENT_HEADER* e = state->element;
        // Leaves a variable without a token alone, so its record keeps the value it already has.
        const auto refresh = [&](unsigned source, MODULE_VAR& var) {
            if ((step.sources & (1u << source)) != 0)
                variables_.fill(&var);
        };
        switch (step.kind) {
        case Gauge::StepKind::Needle: {
            auto* needle = reinterpret_cast<ELEMENT_NEEDLE*>(e);
            refresh(0, needle->source_var);
            Gauge::NeedleStep& plan = step.needle;
            // The source variable is refreshed first because the callback receives the record that
            // holds it. Without a callback the variable's own number is used, and has_value stays
            // false to tell the two apart.
            state->value = plan.update != nullptr ? plan.update(needle) : needle->source_var.var_value.n;
            state->has_value = plan.update != nullptr;
            // Only the goal is calibrated; state->value keeps the raw number for those who read
            // it.
            const double goal = plan.row_count == 0 ? state->value
                                                    : calibrated_angle(&gauge.rows_[plan.first_row], plan.row_count, state->value);
            // The angle and the started flag both outlast the frame, so the turn limit works from
            // where the needle stood after the last one.
            turn_needle(goal, plan.limit, state->needle_angle_deg, plan.started);
            break;
        }
        case Gauge::StepKind::Icon: {
            auto* icon = reinterpret_cast<ELEMENT_ICON*>(e);
            refresh(0, icon->source_var);
            const Gauge::IconStep& plan = step.icon;
            // An icon without a callback gets 0.0 and so shows image 0, as the planned count is at
            // least 1.
            state->value = plan.update != nullptr ? plan.update(icon) : 0.0;
            state->has_value = plan.update != nullptr;
            state->icon_image = icon_image_of(state->value, plan.image_count);
            break;
        }
        case Gauge::StepKind::MovingImage: {
            auto* moving = reinterpret_cast<ELEMENT_MOVING_IMAGE*>(e);
            refresh(0, moving->x.source_var);
            refresh(1, moving->y.source_var);
            const Gauge::MovingImageStep& plan = step.moving;
            state->value = plan.update_x != nullptr ? plan.update_x(moving) : moving->x.source_var.var_value.n;
            state->value_y = plan.update_y != nullptr ? plan.update_y(moving) : moving->y.source_var.var_value.n;
            state->has_value = plan.update_x != nullptr || plan.update_y != nullptr;
            break;
        }
        case Gauge::StepKind::Sprite: {
            auto* sprite = reinterpret_cast<ELEMENT_SPRITE*>(e);
            refresh(0, sprite->x_shift.source_var);
            refresh(1, sprite->y_shift.source_var);
            refresh(2, sprite->rotation.source_var);
            const Gauge::SpriteStep& plan = step.sprite;
            // The results of the x and y callbacks are not kept. They are called for what they do
            // to the sprite's record, and before the rotation callback, whose result becomes the
            // value.
            if (plan.update_x != nullptr)
                plan.update_x(sprite);
            if (plan.update_y != nullptr)
                plan.update_y(sprite);
            state->value = plan.update_rotation != nullptr ? plan.update_rotation(sprite)
                                                           : sprite->rotation.source_var.var_value.n;
            state->has_value = plan.update_rotation != nullptr;
            break;
        }
        case Gauge::StepKind::Other:
            break;  // nothing to call; has_value stays false
        }
        // Read after the callbacks, so an element hidden or shown by its own callback counts as
        // such in this same frame.
        state->hidden = (e->image_flags & IMAGE_HIDDEN) != 0;
        ++state;
    }
}

const MOUSERECT* Bench::hit_test(const Gauge& gauge, int x, int y) const
{
    // The first rectangle in list order wins where two overlap. The right and bottom edges are
    // outside: a box at x 10 with width 20 takes 10 to 29, and one of zero width takes nothing.
    for (const MOUSERECT* r : gauge.child_rectangles()) {
        const PIXBOX& b = r->relative_box;
        if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height)
            return r;
    }
    return nullptr;
}

void Bench::call_handler(Gauge& gauge, const MOUSERECT* rect, int x, int y)
{
    // A rectangle without a handler still counts as hit for press(), but last_handler_result_
    // keeps its earlier value.
    if (rect->mouse_function == nullptr)
        return;
    MOUSECALLBACK event{};
    // Measured from the rectangle's corner: a click at (45, 130) on a box at (40, 120) gives (5,
    // 10). The screen point below stays in the gauge's own pixels.
    event.relative_point = {x - rect->relative_box.x, y - rect->relative_box.y};
    event.user_data = gauge.header_;
    event.mouse = const_cast<MOUSERECT*>(rect);
    event.screen_point = {x, y};
    ActiveBench active(this);
    last_handler_result_ = rect->mouse_function(&event, MOUSE_LEFTSINGLE);
}

bool Bench::press(Gauge& gauge, int x, int y)
{
    const MOUSERECT* rect = hit_test(gauge, x, y);
    if (rect == nullptr)
        return false;
    call_handler(gauge, rect, x, y);
    return true;
}

bool Bench::hold(Gauge& gauge, int x, int y, int frames)
{
    MouseButton button;
    if (!button.press(*this, gauge, x, y))
        return false;
    // Each frame runs before the button is told of it, so whatever the handler does on a repeat is
    // seen by the elements in the next frame. With frames at 0 there is only the press.
    for (int f = 1; f <= frames; ++f) {
        run_frame();
        button.hold_frame();
    }
    return true;
}

void Bench::inject(const InjectedEvent& event)
{
    // Calls the bench's own functions directly and not through the service table, so it needs no
    // ActiveBench and works between frames.
    if (const auto* key = std::get_if<SendKeyEvent>(&event))
        on_trigger_key_event(key->id, key->value);
    else
        on_panel_window_toggle(std::get<ToggleWindow>(event).window_id);
}

std::vector<KeyEvent> Bench::key_events(uint32_t id) const
{
    std::vector<KeyEvent> matching;
    for (const KeyEvent& k : events_.key_events())
        if (k.id == id)
            matching.push_back(k);
    return matching;
}

bool Bench::window_shown(uint32_t window_id) const
{
    // Looks the window up without adding it, so asking about an unknown ident leaves the map
    // unchanged.
    auto it = windows_.find(window_id);
    return it != windows_.end() && it->second;
}

void Bench::on_lookup_var(MODULE_VAR* var) const { variables_.fill(var); }

uint32_t Bench::on_trigger_key_event(uint32_t id, uint32_t value)
{
    // The event is only logged; no variable changes because of it. The 0 returned is what the
    // gauge sees as success.
    events_.add(KeyEvent{frame_, id, value});
    return 0;
}

BOOL32 Bench::on_panel_window_toggle(uint32_t window_id)
{
    // A window not heard of before counts as hidden, so its first toggle shows it. The map is
    // changed at once, and gauges later in the same pass already run by the new state. Unlike
    // set_window_shown(), this adds to the log, which is what makes run_frame() go round again.
    const bool now_shown = !window_shown(window_id);
    windows_[window_id] = now_shown;
    events_.add(WindowToggle{frame_, window_id, now_shown});
    return 1;
}

void Bench::on_element_service(const char* service, ELEMENT_HEADER* element, uintptr_t argument)
{
    service_calls_.push_back({frame_, service, element, argument});
}

}  // namespace gaugebench
