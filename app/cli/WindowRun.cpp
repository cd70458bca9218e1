/*
 * Brings up audio, MIDI, the app and its window in that order, then runs everything on one main
 * loop until the window closes or a stop signal arrives. Window events, dropped files and typing
 * reach the app through handlers installed before the loop. When no window opens, all of that is
 * torn down and the same command line goes to the headless run, whose exit code becomes this
 * one's.
 */
#include "app/cli/WindowRun.h"

#include <ostream>

#include "app/engine/AppEngine.h"
#include "app/audio/TAVAudio.h"
#include "app/cli/AudioRun.h"
#include "app/cli/StopSignals.h"
#include "app/cli/HeadlessRun.h"
#include "app/midi/TAVMidi.h"
#include "app/ui/panel/AppController.h"
#include "app/ui/panel/InPanelAlertPresenter.h"
#include "app/ui/panel/MainLayer.h"
#include "platform/sg/Director.h"
#include "platform/sg/Scene.h"
#include "platform/sg/SteadyClock.h"
#include "platform/sg/Window.h"
#include "platform/ui/MainThreadQueue.h"

#include <SDL2/SDL.h>

namespace tonvaro {

namespace {

// The window's events as the app's life cycle.
void followWindow(sg::Window& window, AppController& app) {
    // The handlers hold the app by reference, so it must outlive the window; runWindow declares
    // the window later, which destroys it first.
    window.setEventHandler([&app](sg::Window::Event event) {
        switch (event) {
            case sg::Window::Event::FocusGained: app.didBecomeActive(); break;
            case sg::Window::Event::FocusLost: app.willResignActive(); break;
            case sg::Window::Event::Minimized: app.didEnterBackground(); break;
            // Coming back from minimized passes through both steps, foreground first and then
            // active.
            case sg::Window::Event::Restored:
                app.willEnterForeground();
                app.didBecomeActive();
                break;
        }
    });
    window.setDropHandler([&app](const std::string& path) { app.openDocument(path); });
}

// Typing goes to the newest open alert, whose text field takes it.
void typeIntoAlerts(sg::Window& window, AppController& app) {
    window.setTextHandler([&app](const std::string& text) {
        InPanelAlertPresenter* alerts = app.panelAlerts();
        // False when no alert is there to take the text.
        return alerts && alerts->insertText(text);
    });
    window.setKeyHandler([&app](sg::Window::Key key) {
        InPanelAlertPresenter* alerts = app.panelAlerts();
        if (!alerts || !alerts->isShowingAlert()) return false;
        switch (key) {
            case sg::Window::Key::Backspace: alerts->deleteBackward(); break;
            case sg::Window::Key::Return: alerts->pressReturn(); break;
            case sg::Window::Key::Escape: alerts->pressEscape(); break;
            case sg::Window::Key::Other: break;
        }
        // While an alert shows, every key counts as handled, even one it has no use for, so none
        // reaches anything behind it.
        return true;
    });
}

}  // namespace

int runWindow(const CommandLine& line, std::ostream& out, std::ostream& err) {
    // Declared outside the block because the message after it still needs the reason. The block
    // ends the signal handlers, the audio host and MIDI before runHeadless makes its own.
    std::string windowError;
    {
        // Installed before the devices and the panel start, so that a stop
        // asked for during start-up ends the run as cleanly as a later one.
        const StopSignals stopSignals;
        ui::MainThreadQueue& mainThread = ui::MainThreadQueue::shared();
        TAVAudio host(mainThread, line.sampleRate);
        AudioRun audio(host);
        // No headless attempt follows here: it would start the same output and recording from the
        // same options.
        if (!audio.start(line, out, err)) return 1;

        // MIDI beside the audio, when the machine has a MIDI system: the
        // stored settings connect the remembered devices and virtual ports.
        std::unique_ptr<TAVMidi> midiHost;
        if (const auto midiApi = midi::availableMidiApi()) {
            midiHost = std::make_unique<TAVMidi>(host.engine(), *midiApi, mainThread);
            out << "tonvaro: MIDI through " << midi::midiApiName(*midiApi) << "\n";
        }
        // Built after the MIDI host, whose raw pointer it is given, and so destroyed before it.
        AppController app(host, line.layout);
        app.setMidiHost(midiHost.get());
        // A document that cannot be opened is reported and the run goes on with the others.
        for (const std::string& document : line.documents)
            if (!app.openDocument(document)) err << "tonvaro: cannot open " << document << "\n";
        sg::Director director(std::make_shared<sg::SteadyClock>());
        director.presentScene(app.startScene());
        auto window = sg::Window::open(director, {"Tonvaro", 1.0, false}, &windowError);
        if (window) {
            followWindow(*window, app);
            typeIntoAlerts(*window, app);
            app.didBecomeActive();
            while (window->pumpEvents() && !stopSignals.requested()) {
                // Work queued by other threads runs here, on the main thread, before the frame is
                // drawn.
                mainThread.drain();
                host.engine().drainPanelRequests(host.engine().getMainlayer());
                audio.poll(out, err);
                sg::Window::allowScreenSaver(!app.keepsScreenAwake());
                if (app.animating()) director.tick();
                window->present();
                // The extra millisecond makes up for the cut fraction and keeps the loop from
                // spinning: 0.0166 s gives 16 + 1 = 17 ms, and 0 gives 1 ms.
                SDL_Delay(uint32_t(director.timeUntilNextFrame() * 1000) + 1);
            }
            app.willResignActive();
            app.willTerminate();
            // The app has shut down by now, so only the recording's outcome decides the exit code.
            return audio.stop(out, err) ? 0 : 1;
        }
        // The app never became active on this path, so it is only told to terminate.
        app.willTerminate();
    }
    out << "tonvaro: cannot open a window (" << windowError << "); playing without one\n" << std::flush;
    // runHeadless does not look at the documents, so they are named here instead of being dropped
    // silently.
    for (const std::string& document : line.documents)
        err << "tonvaro: " << document << " is not opened: opening a file needs the window\n";
    return runHeadless(line, out, err);
}

}  // namespace tonvaro
