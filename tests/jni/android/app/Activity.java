// Stand-in for the game's activity, counting how often its window is looked up.
package android.app;

import android.view.Window;

public class Activity {
    public static int windowLookups = 0;
    private final Window window = new Window();

    public Window getWindow() {
        ++windowLookups;
        return window;
    }
}
