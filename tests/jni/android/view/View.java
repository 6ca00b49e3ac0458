// Stand-in for the view the game is drawn in: it notes every feedback it is asked for.
package android.view;

public class View {
    public static int feedbacks = 0;
    public static int lastFeedback = -1;

    public boolean performHapticFeedback(int feedbackConstant) {
        ++feedbacks;
        lastFeedback = feedbackConstant;
        return true;
    }
}
