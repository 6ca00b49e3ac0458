// Stand-in for an activity's window, counting how often its root view is looked up.
package android.view;

public class Window {
    public static int decorLookups = 0;
    private final View decor = new View();

    public View getDecorView() {
        ++decorLookups;
        return decor;
    }
}
